// Colliders: the shapes of entities for trigger events, solid contacts and ray casts. Each one is placed
// by its entity's world transform at every physics step; `center` offsets it in the entity's own space.
// A collider with `isTrigger` set reports overlaps (onTriggerEnter/Stay/Exit on the components of both
// entities) and never pushes anything; solid ones stop dynamic bodies. Add one to an entity, as content
// does ("SphereCollider", "BoxCollider", "CapsuleCollider", "HeightfieldCollider").
#pragma once

#include <cstdint>

#include "engine/core.h"
#include "engine/physics/heightfield.h"
#include "engine/physics/shape.h"

namespace eyrie {

class Body;
class PhysicsWorld;
class TriggerEvents;

class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // offset in the entity's own space (scaled and rotated with it)

    // The shape where the entity's transform puts it now.
    virtual Shape worldShape() const = 0;
    // Everything besides the transform that worldShape() reads; equal inputs and an unchanged
    // transform chain give the same shape.
    struct ShapeInputs {
        Vec3 center{0, 0, 0};
        Vec3 dimensions{0, 0, 0};  // sphere (radius, 0, 0), box size, capsule (radius, height, 0)
        std::uint32_t extra = 0;   // capsule direction, heightfield data version
    };
    virtual ShapeInputs shapeInputs() const = 0;
    // The world-space box around worldShape().
    Aabb bounds() const { return boundsOf(worldShape()); }
    // The nearest Body on this entity or an ancestor (null when there is none).
    Body* attachedBody() const;

    void onActivate() override;
    void onDeactivate() override;

  protected:
    template <class T>
    static void reflectCollider(Reflector<T>& r) {
        r.template field<bool>("isTrigger", &T::isTrigger);
        r.template field<Vec3>("center", &T::center);
    }

  private:
    friend class PhysicsWorld;
    friend class TriggerEvents;

    // Kept by the physics world while the collider is registered with it.
    std::uint64_t sequence_ = 0;  // registration order; 0 while not registered
    std::int64_t index_ = -1;
    std::uint64_t bodyStep_ = 0;  // the step in which body_ was found
    Body* body_ = nullptr;
};

// A ball. Its radius grows with the largest scale of the entity's axes.
class SphereCollider final : public Collider {
  public:
    float radius = 0.5f;

    Shape worldShape() const override;
    ShapeInputs shapeInputs() const override { return {center, {radius, 0, 0}, 0}; }
    static void reflect(Reflector<SphereCollider>& r);
};

// A box of `size`, turned with the entity and stretched by its scale along each own axis.
class BoxCollider final : public Collider {
  public:
    Vec3 size{1, 1, 1};

    Shape worldShape() const override;
    ShapeInputs shapeInputs() const override { return {center, size, 0}; }
    static void reflect(Reflector<BoxCollider>& r);
};

// A capsule along the entity's own X (0), Y (1) or Z (2) axis; `height` includes both caps.
class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.f;
    std::int32_t direction = 1;

    Shape worldShape() const override;
    ShapeInputs shapeInputs() const override {
        return {center, {radius, height, 0}, static_cast<std::uint32_t>(direction)};
    }
    static void reflect(Reflector<CapsuleCollider>& r);
};

// Terrain. Sample (0, 0) sits at the entity's world position plus `center`, and the heights are added to
// its Y; the entity's rotation and scale are ignored. Space below the surface is inside the terrain;
// nothing beyond the grid touches it. Without valid data (see Heightfield::valid) it touches nothing.
class HeightfieldCollider final : public Collider {
  public:
    void setHeightfield(Heightfield field);
    const Heightfield& heightfield() const { return field_; }

    Shape worldShape() const override;
    ShapeInputs shapeInputs() const override { return {center, {0, 0, 0}, fieldVersion_}; }
    static void reflect(Reflector<HeightfieldCollider>& r);

  private:
    Heightfield field_;
    float highest_ = 0;               // the highest sample
    std::uint32_t fieldVersion_ = 0;  // changes with every setHeightfield
};

}  // namespace eyrie
