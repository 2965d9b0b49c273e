/*
 * Enters a body in its engine's physics world on activation and takes it out on deactivation; when
 * the engine has no such world, both do nothing.
 */
#include "engine/physics/body.h"

#include "engine/physics/physics_world.h"

namespace eyrie {

void Body::onActivate() {
    if (PhysicsWorld* world = PhysicsWorld::of(engine()))
        world->add(*this);
}

void Body::onDeactivate() {
    if (PhysicsWorld* world = PhysicsWorld::of(engine()))
        world->remove(*this);
}

void Body::reflect(Reflector<Body>& r) {
    r.field("isKinematic", &Body::isKinematic);
    r.field("useGravity", &Body::useGravity);
    r.field("velocity", &Body::velocity);
    r.field("drag", &Body::drag);
}

}  // namespace eyrie
