// World-space collision shapes and the geometric tests on them: bounds, overlap, contact (how far and
// which way to push one shape out of another) and ray casts. Colliders describe themselves as a Shape
// each physics step; the tests here know nothing of entities, so they can be checked on their own.
// The shapes and their bounds are in shape.cpp, each test in its own file (overlap.cpp, contact.cpp,
// ray.cpp), and the geometry they share in shape_geometry.h.
//
//   Shape ball = Shape::sphere({0, 1, 0}, 0.5f);
//   Shape crate = Shape::box({0, 0, 0}, {1, 1, 1}, Quat{});
//   if (auto c = contact(ball, crate)) ball.center += c->normal * c->depth;
#pragma once

#include <cstdint>
#include <optional>

#include "engine/math.h"
#include "engine/physics/heightfield.h"

namespace eyrie {

// An axis-aligned box in world space.
struct Aabb {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    Vec3 extent() const { return max - min; }
};

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule, Heightfield };

struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center{0, 0, 0};  // sphere and box centre, capsule midpoint, heightfield sample (0, 0) at height 0
    float radius = 0;      // sphere, capsule
    Vec3 halfExtents{0, 0, 0};  // box
    glm::mat3 axes{1.f};        // box: its own axes in world space, one per column (unit length)
    Vec3 a{0, 0, 0};            // capsule: the two ends of its core segment
    Vec3 b{0, 0, 0};
    const Heightfield* field = nullptr;  // heightfield (not owned); null: no data, touches nothing
    float high = 0;                      // heightfield: world height of its highest sample

    static Shape sphere(const Vec3& center, float radius);
    static Shape box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation);
    static Shape capsule(const Vec3& a, const Vec3& b, float radius);
    // `field` must outlive the shape and be valid; `highSample` is its highest sample.
    static Shape heightfield(const Vec3& origin, const Heightfield& field, float highSample);
};

// A heightfield's box reaches down without limit (the lowest float), since below it is inside.
Aabb boundsOf(const Shape& shape);
// Asks the memory for the heightfield samples under `box` ahead of a test there (a hint only; nothing
// for other shapes).
void prefetchUnder(const Shape& shape, const Aabb& box);
// Moves a shape rigidly.
void translate(Shape& shape, const Vec3& delta);

// Whether two shapes share at least one point (touching counts). Below a heightfield's surface counts
// as inside it; beyond its grid nothing overlaps it. Two heightfields never overlap.
bool overlaps(const Shape& a, const Shape& b);

// How to separate `moving` from `other`: move it by normal * depth (normal is unit length). Empty when
// they do not penetrate. A heightfield never moves, so it is empty with `moving` a heightfield.
struct Contact {
    Vec3 normal{0, 1, 0};
    float depth = 0;
};
std::optional<Contact> contact(const Shape& moving, const Shape& other);

// The first point where a ray enters a shape, within maxDistance. `direction` must be unit length. A ray
// that starts inside a sphere, box or capsule does not hit it; a heightfield's surface is hit from
// either side, with the normal facing the ray.
struct ShapeHit {
    float distance = 0;
    Vec3 normal{0, 1, 0};
};
std::optional<ShapeHit> raycast(const Shape& shape, const Vec3& origin, const Vec3& direction,
                                float maxDistance);

}  // namespace eyrie
