#include "game/freeflight/SimpleRotation.h"

namespace eyrie::game {

void SimpleRotation::onFrame() {
    const float degrees = speedRot * engine().clock().deltaTime();
    // Turning by a rotation on the right turns about the object's own axes as they are at that moment.
    if (VecX)
        transform().setLocalRotation(transform().localRotation() * angleAxis(degrees, axis::forward));
    if (VecY)
        transform().setLocalRotation(transform().localRotation() * angleAxis(degrees, axis::up));
}

void SimpleRotation::reflect(Reflector<SimpleRotation>& r) {
    r.field("speedRot", &SimpleRotation::speedRot);
    r.field("VecY", &SimpleRotation::VecY);
    r.field("VecX", &SimpleRotation::VecX);
}

}  // namespace eyrie::game
