// Placeholder until the implementation lands.
#include "game/flying/LifeControl.h"

namespace eyrie::game {

void LifeControl::onTriggerEnter(Collider&) {}

void LifeControl::reflect(Reflector<LifeControl>&) {}

}  // namespace eyrie::game
