/*
 * Finds the push that separates a moving shape from another: a unit normal pointing away from the
 * other shape and the depth to travel along it, or nothing when no push is needed. contact() picks
 * a function by the moving shape's kind, which then picks by the other's. Most pairs reduce to a
 * sphere test, with a capsule standing in as a sphere at a chosen point of its core. Pairs solved
 * from the other side have their normal reversed. No state is kept between calls.
 */
#include "engine/physics/shape.h"

#include <array>
#include <cmath>
#include <optional>

#include "engine/physics/shape_geometry.h"

// Contacts: how far and which way to push a moving shape out of another.
namespace eyrie {

using namespace shape_geometry;

namespace {

std::optional<Contact> sphereSphere(const Vec3& c, float r, const Vec3& otherC, float otherR) {
    const Vec3 d = c - otherC;
    const float distSq = lengthSquared(d), reach = r + otherR;
    if (distSq >= reach * reach)
        return std::nullopt;
    const float dist = std::sqrt(distSq);
    // Radii 1 and 0.5 with centres 1.2 apart give a depth of 0.3. Centres that practically
    // coincide offer no direction to divide out, so the push goes up.
    return Contact{dist > kEpsilon ? d / dist : axis::up, reach - dist};
}

std::optional<Contact> sphereBox(const Vec3& c, float r, const Shape& box) {
    const Vec3 local = toBox(box, c);
    const Vec3 h = box.halfExtents;
    const Vec3 q = glm::clamp(local, -h, h);
    // In the box's own axes the clamp moves the centre only if it lies outside, and `q` is then
    // the nearest point of the box. A centre exactly on a face counts as inside, which avoids
    // dividing by a zero distance.
    if (q != local) {
        const Vec3 diff = local - q;
        const float distSq = lengthSquared(diff);
        if (distSq >= r * r)
            return std::nullopt;
        const float dist = std::sqrt(distSq);
        return Contact{box.axes * (diff / dist), r - dist};
    }
    // The centre is inside: leave through the nearest face.
    int face = 0;
    float room = h.x - std::abs(local.x);
    for (int i = 1; i < 3; ++i) {
        if (h[i] - std::abs(local[i]) < room)
            room = h[i] - std::abs(local[i]), face = i;
    }
    // The centre travels `room` to reach the face and `r` more to clear it. With half extents (2,
    // 1, 3), a local centre of (0.5, -0.8, 0) and radius 0.5, the rooms are 1.5, 0.2 and 3, so the
    // push is 0.7 along the box's -Y.
    return Contact{box.axes[face] * (local[face] < 0.f ? -1.f : 1.f), r + room};
}

std::optional<Contact> sphereHeightfield(Vec3 c, float r, const Shape& hf) {
    if (belowSurface(hf, c)) {
        const Vec3 n = surfaceNormal(hf, c);
        // Multiplying the vertical gap by `n.y` gives the distance straight to the slope's plane:
        // a gap of 2 with `n.y` 0.8 is 1.6, plus the radius.
        return Contact{n, (surfaceY(hf, c) - c.y) * n.y + r};
    }
    const CellRange cells = cellsUnder(hf, Aabb{c - Vec3(r), c + Vec3(r)});
    if (cells.empty())
        return std::nullopt;
    // Starting at the squared radius means only triangles nearer than the radius count; one at
    // exactly that distance is just touching.
    float bestSq = r * r;
    Vec3 nearest{0, 0, 0};
    bool found = false;
    anyTriangle(hf, cells, [&](const std::array<Vec3, 3>& t) {
        const Vec3 q = closestOnTriangle(c, t[0], t[1], t[2]);
        if (lengthSquared(c - q) < bestSq)
            bestSq = lengthSquared(c - q), nearest = q, found = true;
        // The result leaves through the captured variables. A hit does not settle the search,
        // because a later triangle may be nearer.
        return false;
    });
    if (!found)
        return std::nullopt;
    const float dist = std::sqrt(bestSq);
    return Contact{dist > kEpsilon ? (c - nearest) / dist : surfaceNormal(hf, c), r - dist};
}

// Capsules meet heightfields as a row of spheres along their core: an approximation that is exact at
// the sampled points.
std::optional<Contact> capsuleHeightfield(const Shape& capsule, const Shape& hf) {
    std::optional<Contact> deepest;
    // Both ends of the core are sampled, and a core 2 units long is tested every 0.5. Only the
    // deepest sample's push is returned, not a sum.
    for (int i = 0; i <= 4; ++i) {
        const Vec3 p = capsule.a + (capsule.b - capsule.a) * (static_cast<float>(i) / 4.f);
        auto c = sphereHeightfield(p, capsule.radius, hf);
        if (c && (!deepest || c->depth > deepest->depth))
            deepest = c;
    }
    return deepest;
}

// Boxes meet heightfields by their corners: the deepest corner under the surface sets the push. A peak
// of the terrain poking into a face between corners is not pushed against.
std::optional<Contact> boxHeightfield(const Shape& box, const Shape& hf) {
    std::optional<Contact> deepest;
    for (const Vec3& corner : boxCorners(box)) {
        if (!belowSurface(hf, corner))
            continue;
        const Vec3 n = surfaceNormal(hf, corner);
        const float depth = (surfaceY(hf, corner) - corner.y) * n.y;
        if (depth > 0.f && (!deepest || depth > deepest->depth))
            deepest = Contact{n, depth};
    }
    return deepest;
}

// The same depth separates the pair whichever shape moves, so only the direction changes; an empty
// contact stays empty.
std::optional<Contact> flipped(std::optional<Contact> c) {
    if (c)
        c->normal = -c->normal;
    return c;
}

std::optional<Contact> sphereContact(const Vec3& c, float r, const Shape& other) {
    switch (other.kind) {
        case ShapeKind::Sphere:
            return sphereSphere(c, r, other.center, other.radius);
        case ShapeKind::Capsule:
            // A capsule is all points within its radius of the core, so the core point nearest the
            // sphere's centre decides the contact.
            return sphereSphere(c, r, closestOnSegment(c, other.a, other.b), other.radius);
        case ShapeKind::Box:
            return sphereBox(c, r, other);
        case ShapeKind::Heightfield:
            return sphereHeightfield(c, r, other);
    }
    return std::nullopt;
}

std::optional<Contact> capsuleContact(const Shape& capsule, const Shape& other) {
    switch (other.kind) {
        case ShapeKind::Sphere:
            return sphereContact(closestOnSegment(other.center, capsule.a, capsule.b), capsule.radius, other);
        case ShapeKind::Capsule: {
            Vec3 mine, theirs;
            closestSegmentSegment(capsule.a, capsule.b, other.a, other.b, mine, theirs);
            return sphereSphere(mine, capsule.radius, theirs, other.radius);
        }
        case ShapeKind::Box:
            // The push is worked out for this one point of the core.
            return sphereBox(deepestOnSegment(other, capsule.a, capsule.b), capsule.radius, other);
        case ShapeKind::Heightfield:
            return capsuleHeightfield(capsule, other);
    }
    return std::nullopt;
}

std::optional<Contact> boxContact(const Shape& box, const Shape& other) {
    switch (other.kind) {
        case ShapeKind::Sphere:
            return flipped(sphereBox(other.center, other.radius, box));
        case ShapeKind::Capsule:
            // Ends in capsuleContact's Box case, which does not call back here.
            return flipped(capsuleContact(other, box));
        case ShapeKind::Box: {
            Contact c;
            // `c` is read only once an overlap is reported; boxes that merely touch, at depth 0,
            // give no contact.
            if (!boxesOverlap(box, other, &c) || c.depth <= 0.f)
                return std::nullopt;
            return c;
        }
        case ShapeKind::Heightfield:
            return boxHeightfield(box, other);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Contact> contact(const Shape& moving, const Shape& other) {
    // Turned away here, before a helper can read samples through a null `field`.
    if (other.kind == ShapeKind::Heightfield && !other.field)
        return std::nullopt;
    switch (moving.kind) {
        case ShapeKind::Sphere:
            return sphereContact(moving.center, moving.radius, other);
        case ShapeKind::Capsule:
            return capsuleContact(moving, other);
        case ShapeKind::Box:
            return boxContact(moving, other);
        // Terrain is never pushed; it only pushes others.
        case ShapeKind::Heightfield:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace eyrie
