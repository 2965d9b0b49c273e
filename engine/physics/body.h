// `Body`: makes an entity (and the colliders on it and its descendants) take part in the simulation.
// A dynamic body (isKinematic false) falls under gravity, moves by its velocity each physics step and is
// pushed out of the solid colliders it runs into, losing the speed it had into them (no bounce). A
// kinematic body moves only when code moves its transform; its colliders still raise trigger events.
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace eyrie {

class PhysicsWorld;

class Body final : public Component {
  public:
    bool isKinematic = false;
    bool useGravity = true;
    Vec3 velocity{0, 0, 0};  // world units per second
    float drag = 0.f;        // velocity loss per second, as a fraction (0: none)

    void onActivate() override;
    void onDeactivate() override;
    static void reflect(Reflector<Body>& r);

  private:
    friend class PhysicsWorld;
    std::int64_t index_ = -1;  // position in the physics world's list while registered
};

}  // namespace eyrie
