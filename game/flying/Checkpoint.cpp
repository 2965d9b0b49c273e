#include "game/flying/Checkpoint.h"

namespace eyrie::game {

void Checkpoint::onStart() {
    findCamera();
}

// The first checkpoint of a level starts while the eagle rig, and its camera, are still switched off
// behind the objective panel, and a lookup by name finds only what is switched on: so the marker looks
// again on each frame until the camera is there (or when a scene change took it away).
void Checkpoint::findCamera() {
    if (!target)
        target = Ref<Entity>(engine().find("Main Camera"));
}

// The turn eases in at twice the frame time, so the marker swings round smoothly and stands still
// while the game is frozen (time scale 0 gives a frame time of 0).
void Checkpoint::onFrame() {
    findCamera();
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
