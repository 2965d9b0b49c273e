// Placeholder until the implementation lands.
#include "game/flying/PlayerMove.h"

namespace eyrie::game {

void PlayerMove::onCreate() {}
void PlayerMove::onStart() {}
void PlayerMove::onFrame() {}
void PlayerMove::onPhysicsStep() {}

void PlayerMove::reflect(Reflector<PlayerMove>&) {}

}  // namespace eyrie::game
