// Placeholder until the implementation lands.
#include "game/flying/LevelLimits.h"

namespace eyrie::game {

void LevelLimits::onFrame() {}
void LevelLimits::onTriggerStay(Collider&) {}
void LevelLimits::onTriggerExit(Collider&) {}

void LevelLimits::reflect(Reflector<LevelLimits>&) {}

}  // namespace eyrie::game
