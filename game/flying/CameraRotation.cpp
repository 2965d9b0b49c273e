#include "game/flying/CameraRotation.h"

#include "engine/platform.h"

namespace eyrie::game {

// The gyroscope is switched on for devices that steer by tilt; no value is read from it here.
// The first frame's step runs from here as well as from onFrame, so the first frame turns twice.
void CameraRotation::onStart() {
    if (Platform* platform = Platform::of(engine()))
        platform->setGyroEnabled(true);
    onFrame();
}

// Per frame, not per second: the view turns at the same rate at any time scale, paused included.
void CameraRotation::onFrame() {
    const InputLayer& input = engine().input();
    yaw += speedH * input.getAxis("Horizontal");
    pitch -= speedV * input.getAxis("Vertical");
    transform().setEuler(Vec3(pitch, yaw, 0));
}

void CameraRotation::reflect(Reflector<CameraRotation>& r) {
    r.field("speedH", &CameraRotation::speedH);
    r.field("speedV", &CameraRotation::speedV);
    r.field("yaw", &CameraRotation::yaw);
    r.field("pitch", &CameraRotation::pitch);
}

}  // namespace eyrie::game
