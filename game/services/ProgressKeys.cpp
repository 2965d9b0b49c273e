/*
 * Builds per-eagle store keys without a range check: 3 gives "eagle3".
 */
#include "game/services/ProgressKeys.h"

namespace eyrie::game {

std::string ProgressKeys::EagleOwned(int number) {
    return "eagle" + std::to_string(number);
}

}  // namespace eyrie::game
