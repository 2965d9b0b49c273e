#include "game/flying/Checkpoint.h"

namespace eyrie::game {

void Checkpoint::onStart() {
    target = Ref<Entity>(engine().find("Main Camera"));
}

// The turn eases in at twice the frame time, so the marker swings round smoothly and stands still
// while the game is frozen (time scale 0 gives a frame time of 0).
void Checkpoint::onFrame() {
    if (!target)
        return;
    Transform& marker = transform();
    targetPoint = target->transform().position() - marker.position();
    targetRotation = lookRotation(-targetPoint, axis::up);
    const auto factor = static_cast<float>(2 * engine().clock().deltaTime());
    marker.setRotation(slerp(marker.rotation(), targetRotation, factor));
}

void Checkpoint::reflect(Reflector<Checkpoint>& r) {
    r.field("target", &Checkpoint::target);
    r.field("targetPoint", &Checkpoint::targetPoint);
    r.field("targetRotation", &Checkpoint::targetRotation);
}

}  // namespace eyrie::game
