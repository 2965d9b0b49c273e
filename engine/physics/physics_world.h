// `PhysicsWorld`: the physics of a run, an engine system. Every physics step (after every component's
// onPhysicsStep) it moves dynamic bodies, pushes their solid colliders out of what they hit, then finds
// the overlapping collider pairs that involve a trigger and reports them to both entities' components:
// all exits, then all enters, then all stays. It also answers ray casts.
//
//   installPhysics(engine);                                   // once per run
//   if (auto hit = PhysicsWorld::of(engine)->raycast(eye, axis::up * -1.f, 500.f)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/spatial_grid.h"
#include "engine/physics/trigger_events.h"

namespace eyrie {

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
};

class PhysicsWorld final : public EngineSystem {
  public:
    static constexpr Vec3 kDefaultGravity{0.f, -9.81f, 0.f};

    // The installed physics of a run; null when there is none.
    static PhysicsWorld* of(Engine& engine) { return engine.system<PhysicsWorld>(); }

    void physicsStep(double step) override;

    // The nearest collider hit by a ray within maxDistance (triggers only when asked). The ray is tested
    // against every collider's current transform (a collider moved since the last step is tested where
    // it is now); one that starts inside a sphere, box or capsule does not hit it. A zero direction hits
    // nothing.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      bool includeTriggers = false) const;

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& gravity) { gravity_ = gravity; }
    // A simulated body that falls below this height has left the world for good (nothing is built that
    // deep): its entity is destroyed, with a log line, rather than falling for ever.
    static constexpr float kDefaultFallFloor = -1000.f;
    float fallFloor() const { return fallFloor_; }
    void setFallFloor(float height) { fallFloor_ = height; }
    std::size_t colliderCount() const { return colliderCount_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    // Trigger pairs that overlapped at the last step.
    std::size_t triggerPairCount() const { return events_.pairs().size(); }

    // Called by the components as they become active and inactive.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Body& body);
    void remove(Body& body);

  private:
    // A registered collider's slot, kept from step to step: its place in the broad phase and what its
    // cached shape (shapes_, boxes_) was made from.
    enum class Place : std::uint8_t { None, Fixed, Moving, Large };
    struct Item {
        Collider* collider = nullptr;  // null: a free slot
        Entity* entity = nullptr;
        std::uint64_t sequence = 0;  // the collider's registration sequence, kept here to spare a read
        Body* body = nullptr;        // nearest active body
        bool trigger = false;
        bool dynamic = false;       // its body is simulated
        bool shaped = false;        // shapes_/boxes_ hold its shape for the cached inputs
        bool dirty = false;         // this step: its pairs are found afresh (it moved or changed)
        Place place = Place::None;  // None: gone or unplaceable this step
    };
    // What a cached shape was made from: the collider's own inputs and the versions of the transforms
    // from its entity up to the root.
    static constexpr std::size_t kChainDepth = 6;
    struct Stamp {
        Collider::ShapeInputs inputs;
        std::uint32_t versions[kChainDepth] = {};
        std::uint32_t depth = 0;  // kChainDepth + 1: deeper than kept, never matches
        // Whether `c` would now give the shape this stamp was taken for.
        bool matches(const Collider& c) const;
        // Whether two stamps were taken from the same inputs and transform versions (never when
        // either chain was deeper than kept).
        bool operator==(const Stamp& other) const;
    };
    static Stamp stampOf(const Collider& c);
    using Pair = TriggerPair;

    void findBodies();
    Collider* asCollider(Component& component);
    void integrate(float dt);
    void gather();
    bool refresh(std::uint32_t i);
    void prefetchSlot(std::uint32_t i) const;
    void file(std::uint32_t i);
    bool chooseCellSize();
    void resolve();
    void collectCandidates(const std::vector<std::uint32_t>& members, float margin);
    float candidateMargin() const;
    void prefetchContacts(const std::vector<std::uint32_t>& members) const;
    void resolveBody(Body& body, const std::vector<std::uint32_t>& members);
    void moveBody(Body& body, const std::vector<std::uint32_t>& members, const Vec3& delta);
    static void stopInto(Body& body, const Vec3& normal);
    void fileMoving();
    void findPairs();
    void pairLarge(std::uint32_t big);
    void consider(std::uint32_t i, std::uint32_t j);

    Vec3 gravity_ = kDefaultGravity;
    float fallFloor_ = kDefaultFallFloor;
    std::vector<Collider*> colliders_;  // by slot; null for a free slot
    std::vector<std::uint32_t> freeSlots_;
    std::size_t colliderCount_ = 0;
    std::vector<Body*> bodies_;
    // Whether each component class met so far is a collider, by its type: finding the bodies' colliders
    // asks it of every component of every body each step, and a dynamic_cast costs a walk of the
    // class's bases with a comparison of names for each.
    std::vector<std::pair<const std::type_info*, bool>> colliderClasses_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t stepCount_ = 0;

    // By slot, like colliders_, kept between steps.
    std::vector<Item> items_;
    std::vector<Stamp> stamps_;
    std::vector<Shape> shapes_;
    std::vector<Aabb> boxes_;
    // Per-step lists of slots, kept to reuse their memory.
    std::vector<std::uint32_t> moving_, large_, triggers_, dirty_, candidates_;
    std::vector<std::size_t> candidateEnds_;                 // per member of the body being resolved
    std::size_t fixedTriggers_ = 0, movingTriggers_ = 0;     // triggers in each grid this step
    std::vector<std::vector<std::uint32_t>> membersByBody_;  // dynamic items, indexed like bodies_
    SpatialGrid fixedGrid_;        // colliders without a dynamic body, kept between steps
    SpatialGrid movingGrid_;       // colliders of dynamic bodies, kept between steps like the fixed ones
    float cellSize_ = 0.f;         // 0: not chosen yet
    std::size_t cellSizeFor_ = 0;  // the collider count cellSize_ was chosen for

    TriggerEvents events_;     // holds the overlapping trigger pairs of the last step
    std::vector<Pair> found_;  // this step's, handed to events_
};

// Installs the physics system (once; later calls return the same one). Colliders and bodies already
// active join it at once.
PhysicsWorld& installPhysics(Engine& engine);

// Registers "SphereCollider", "BoxCollider", "CapsuleCollider", "HeightfieldCollider" and "Body".
void registerPhysicsTypes();

}  // namespace eyrie
