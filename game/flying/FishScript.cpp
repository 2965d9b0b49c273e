// Placeholder until the implementation lands.
#include "game/flying/FishScript.h"

namespace eyrie::game {

void FishScript::onTriggerEnter(Collider&) {}

void FishScript::reflect(Reflector<FishScript>&) {}

}  // namespace eyrie::game
