#include "engine/render/free_camera.h"

#include <algorithm>

namespace eyrie {

namespace {
constexpr float kPitchLimit = 80;
}

void FreeCamera::onActivate() {
    const Vec3 euler = transform().euler();
    // Euler x reads 0..360; a camera looking down by 20 degrees reads 20, one looking up reads 340.
    pitch_ = euler.x > 180 ? euler.x - 360 : euler.x;
    yaw_ = euler.y;
}

void FreeCamera::onFrame() {
    const InputLayer& input = engine().input();
    const auto dt = static_cast<float>(engine().clock().unscaledDeltaTime());
    yaw_ += input.getAxis("Horizontal") * turnRate * dt;
    // Stick up looks up: a positive pitch angle looks down.
    pitch_ = std::clamp(pitch_ - input.getAxis("Vertical") * turnRate * dt, -kPitchLimit, kPitchLimit);
    Transform& t = transform();
    t.setRotation(quatFromEuler(Vec3(pitch_, yaw_, 0)));
    if (input.getButton("Sprint")) {
        Vec3 position = t.position() + t.forward() * (speed * dt);
        position.y = std::max(position.y, minimumHeight);
        t.setPosition(position);
    }
}

void FreeCamera::reflect(Reflector<FreeCamera>& r) {
    r.field("speed", &FreeCamera::speed);
    r.field("turnRate", &FreeCamera::turnRate);
    r.field("minimumHeight", &FreeCamera::minimumHeight);
}

}  // namespace eyrie
