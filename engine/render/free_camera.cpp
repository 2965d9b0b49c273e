#include "engine/render/free_camera.h"

#include <algorithm>

#include "engine/physics.h"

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
        t.setPosition(keptAboveGround(t.position() + t.forward() * (speed * dt)));
    }
}

Vec3 FreeCamera::keptAboveGround(Vec3 position) const {
    float floor = minimumHeight;
    // Solid ground (terrain, rocks) under the camera raises the floor, so it never flies into a hill.
    if (PhysicsWorld* physics = PhysicsWorld::of(engine())) {
        constexpr float kProbeHeight = 2000;
        const Vec3 above(position.x, kProbeHeight, position.z);
        if (auto hit = physics->raycast(above, Vec3(0, -1, 0), 2 * kProbeHeight))
            floor = std::max(floor, hit->point.y + minimumHeight);
    }
    position.y = std::max(position.y, floor);
    return position;
}

void FreeCamera::reflect(Reflector<FreeCamera>& r) {
    r.field("speed", &FreeCamera::speed);
    r.field("turnRate", &FreeCamera::turnRate);
    r.field("minimumHeight", &FreeCamera::minimumHeight);
}

}  // namespace eyrie
