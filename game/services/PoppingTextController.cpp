// Placeholder until the implementation lands.
#include "game/services/PoppingTextController.h"

namespace eyrie::game {

void PoppingTextController::Initialize() {}
Entity* PoppingTextController::Createfloatingtext(const std::string&, const Entity&) {
    return nullptr;
}

}  // namespace eyrie::game
