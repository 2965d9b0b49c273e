// Placeholder until the implementation lands.
#include "game/flying/CameraRotation.h"

namespace eyrie::game {

void CameraRotation::onStart() {}
void CameraRotation::onFrame() {}

void CameraRotation::reflect(Reflector<CameraRotation>&) {}

}  // namespace eyrie::game
