// Placeholder until the implementation lands.
#include "game/flying/FishtoCatchScript.h"

namespace eyrie::game {

void FishtoCatchScript::reflect(Reflector<FishtoCatchScript>&) {}

}  // namespace eyrie::game
