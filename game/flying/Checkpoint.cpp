// Placeholder until the implementation lands.
#include "game/flying/Checkpoint.h"

namespace eyrie::game {

void Checkpoint::onStart() {}
void Checkpoint::onFrame() {}

void Checkpoint::reflect(Reflector<Checkpoint>&) {}

}  // namespace eyrie::game
