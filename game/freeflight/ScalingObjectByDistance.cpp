/*
 * Each frame, scales its object by its distance from the main camera, if there is one.
 */
#include "game/freeflight/ScalingObjectByDistance.h"

#include "engine/render/camera.h"
#include "engine/ui.h"

namespace eyrie::game {

void ScalingObjectByDistance::onFrame() {
    const Camera* camera = Camera::main(engine());
    if (!camera)
        return;
    curDistance = distance(camera->transform().position(), transform().position());
    // At 50 units each axis becomes 2 × 50 / 200 = 0.5; a distance of 0 would shrink the object to
    // nothing.
    if (curDistance > 0 && curDistance < kReach)
        transform().setLocalScale(Vec3(2, 2, 2) * curDistance / kReach);
}

void ScalingObjectByDistance::reflect(Reflector<ScalingObjectByDistance>& r) {
    r.field("curDistance", &ScalingObjectByDistance::curDistance);
}

}  // namespace eyrie::game
