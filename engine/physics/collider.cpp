/*
 * Turns each collider's fields and its entity's world transform into the world-space Shape used
 * for contacts, trigger pairs and ray casts. Nothing is cached here: the physics world keeps the
 * last shape and reuses it while shapeInputs() and the transform chain's versions stay equal. A
 * field that worldShape() reads must therefore also show in shapeInputs(), or a change to it would
 * go unnoticed.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"

namespace eyrie {

// The walk starts at the collider's own entity, so a Body there wins over one on an ancestor.
Body* Collider::attachedBody() const {
    for (const Entity* e = &entity(); e; e = e->parent()) {
        if (Body* body = e->get<Body>())
            return body;
    }
    return nullptr;
}

void Collider::onActivate() {
    if (PhysicsWorld* world = PhysicsWorld::of(engine()))
        world->add(*this);
}

void Collider::onDeactivate() {
    if (PhysicsWorld* world = PhysicsWorld::of(engine()))
        world->remove(*this);
}

// ---------------------------------------------------------------- sphere

Shape SphereCollider::worldShape() const {
    const Transform& t = transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    // A sphere cannot stretch, so the largest scale wins: radius 0.5 under scale (1, -3, 2) gives
    // 1.5.
    return Shape::sphere(t.transformPoint(center), std::abs(radius) * std::max({scale.x, scale.y, scale.z}));
}

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    reflectCollider(r);
    r.field("radius", &SphereCollider::radius);
}

// ---------------------------------------------------------------- box

Shape BoxCollider::worldShape() const {
    const Transform& t = transform();
    return Shape::box(t.transformPoint(center), glm::abs(size * t.lossyScale()) * 0.5f, t.rotation());
}

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    reflectCollider(r);
    r.field("size", &BoxCollider::size);
}

// ---------------------------------------------------------------- capsule

Shape CapsuleCollider::worldShape() const {
    const Transform& t = transform();
    // Clamped because it indexes vectors below: -1 acts as X and 7 as Z.
    const int along = std::clamp(direction, 0, 2);
    const Vec3 scale = glm::abs(t.lossyScale());
    // The radius follows the larger scale across the capsule's axis.
    const float across = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
    const float worldRadius = std::abs(radius) * across;
    // The core segment is what remains of the height without the caps: radius 0.5 and height 2 at
    // scale 1 give 0.5, so the caps end at 1 either side of the middle. A height below twice the
    // radius gives 0, a sphere.
    const float halfCore = std::max(std::abs(height) * scale[along] * 0.5f - worldRadius, 0.f);
    Vec3 localAxis{0, 0, 0};
    localAxis[along] = 1.f;
    const Vec3 core = t.rotation() * localAxis * halfCore;
    const Vec3 middle = t.transformPoint(center);
    return Shape::capsule(middle - core, middle + core, worldRadius);
}

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    reflectCollider(r);
    r.field("radius", &CapsuleCollider::radius);
    r.field("height", &CapsuleCollider::height);
    r.field("direction", &CapsuleCollider::direction);
}

// ---------------------------------------------------------------- heightfield

void HeightfieldCollider::setHeightfield(Heightfield field) {
    field_ = std::move(field);
    // Without a new version the physics world would keep using the shape of the old field.
    ++fieldVersion_;
    highest_ = field_.valid() ? *std::max_element(field_.heights.begin(), field_.heights.end()) : 0.f;
}

Shape HeightfieldCollider::worldShape() const {
    if (!field_.valid()) {
        // With no field set, the physics world files this shape nowhere, so it enters no contact
        // or trigger pair.
        Shape empty;
        empty.kind = ShapeKind::Heightfield, empty.center = transform().position() + center;
        return empty;
    }
    return Shape::heightfield(transform().position() + center, field_, highest_);
}

void HeightfieldCollider::reflect(Reflector<HeightfieldCollider>& r) {
    reflectCollider(r);
    // The terrain is made at run time; its grid is shown, not set.
    r.property<std::int32_t>(
        "columns", [](const HeightfieldCollider& c) { return c.field_.columns; }, nullptr);
    r.property<std::int32_t>(
        "rows", [](const HeightfieldCollider& c) { return c.field_.rows; }, nullptr);
    r.property<float>(
        "cellSize", [](const HeightfieldCollider& c) { return c.field_.cellSize; }, nullptr);
}

}  // namespace eyrie
