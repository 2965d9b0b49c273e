/*
 * Answers yes or no for a pair of shapes, with no contact normal or depth; PhysicsWorld::consider
 * relies on it for trigger pairs. The public entry point dispatches on the two kinds, swapping
 * arguments where needed so that each mixed pair has a single implementation. Terrain goes its own
 * way: a cheap height rejection, then a test for points under the surface, and only then the
 * triangles in the cells below the shape. Nothing is kept between calls, and the distance
 * comparisons written here count exact touching as overlap.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/physics/shape_geometry.h"

// Whether two shapes share a point: by segment distance between spheres and capsules, by closest
// point or separating axes against boxes, by the triangles under the shape against a heightfield.
namespace eyrie {

using namespace shape_geometry;

namespace {

bool segmentCrossesTriangle(const Vec3& p, const Vec3& q, const std::array<Vec3, 3>& t) {
    // Left unnormalized: dp and dq are scaled alike, so their signs and ratio are still right.
    const Vec3 n = glm::cross(t[1] - t[0], t[2] - t[0]);
    const float dp = glm::dot(p - t[0], n), dq = glm::dot(q - t[0], n);
    // Equal distances mean a parallel or in-plane segment, or a degenerate triangle with a zero
    // normal; leaving here also keeps the division below from dividing by zero.
    if ((dp > 0.f && dq > 0.f) || (dp < 0.f && dq < 0.f) || dp == dq)
        return false;
    // With dp = 3 and dq = -1 the crossing lies 3 / 4 of the way from p to q.
    const Vec3 x = p + (q - p) * (dp / (dp - dq));
    for (int i = 0; i < 3; ++i) {
        // The normal comes from the same winding as the edges, so either vertex order works; a
        // point exactly on an edge counts as inside.
        if (glm::dot(glm::cross(t[(i + 1) % 3] - t[i], x - t[i]), n) < 0.f)
            return false;
    }
    return true;
}

float segmentTriangleDistanceSquared(const Vec3& p, const Vec3& q, const std::array<Vec3, 3>& t) {
    if (segmentCrossesTriangle(p, q, t))
        return 0.f;
    // Without a crossing, the shortest gap involves an end of the segment or an edge of the
    // triangle, so these two distances and the three edge tests cover it, in-plane segments
    // included.
    float best = std::min(lengthSquared(p - closestOnTriangle(p, t[0], t[1], t[2])),
                          lengthSquared(q - closestOnTriangle(q, t[0], t[1], t[2])));
    for (int i = 0; i < 3; ++i) {
        Vec3 c1, c2;
        closestSegmentSegment(p, q, t[i], t[(i + 1) % 3], c1, c2);
        best = std::min(best, lengthSquared(c1 - c2));
    }
    return best;
}

// Triangle against box by separating axes (Akenine-Moeller), in the box's own frame.
bool triangleTouchesBox(const Shape& box, const std::array<Vec3, 3>& world) {
    const std::array<Vec3, 3> v = {toBox(box, world[0]), toBox(box, world[1]), toBox(box, world[2])};
    const Vec3 h = box.halfExtents;
    auto separated = [&](const Vec3& axis) {
        const float p0 = glm::dot(v[0], axis), p1 = glm::dot(v[1], axis), p2 = glm::dot(v[2], axis);
        // The box projects onto [-r, r] around its own origin. The axis needs no unit length
        // because both sides scale with it. For h.x = 1, corners at x = 1.2, 1.5 and 2 are
        // separated, since 1.2 > 1.
        const float r = h.x * std::abs(axis.x) + h.y * std::abs(axis.y) + h.z * std::abs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    const std::array<Vec3, 3> unit = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (const Vec3& u : unit) {
        if (separated(u))
            return false;
    }
    const std::array<Vec3, 3> edges = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    if (separated(glm::cross(edges[0], edges[1])))
        return false;
    for (const Vec3& u : unit) {
        for (const Vec3& e : edges) {
            const Vec3 axis = glm::cross(u, e);
            // An edge parallel to a box axis gives a cross product near zero, whose direction is
            // only rounding noise, so it is skipped.
            if (lengthSquared(axis) > 1e-12f && separated(axis))
                return false;
        }
    }
    return true;
}

// The highest sample over a range of cells, for a quick "entirely above" rejection.
float highestUnder(const Shape& hf, const CellRange& cells) {
    float top = -std::numeric_limits<float>::max();
    // Cell ranges are inclusive and a cell has samples on both its sides, hence the extra one:
    // rows 3 to 5 read samples 3 to 6.
    for (int row = cells.row0; row <= cells.row1 + 1; ++row) {
        for (int column = cells.column0; column <= cells.column1 + 1; ++column)
            top = std::max(top, hf.field->sample(column, row));
    }
    return hf.center.y + top;
}

// Some point of the shape is over the grid and below the surface, where its surface crossing would be
// missed by triangle tests (a shape entirely underground).
bool sunk(const Shape& hf, const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Sphere:
            return belowSurface(hf, s.center);
        case ShapeKind::Capsule:
            return belowSurface(hf, s.a) || belowSurface(hf, s.b) || belowSurface(hf, (s.a + s.b) * 0.5f);
        case ShapeKind::Box:
            if (belowSurface(hf, s.center))
                return true;
            for (const Vec3& c : boxCorners(s)) {
                if (belowSurface(hf, c))
                    return true;
            }
            return false;
        case ShapeKind::Heightfield:
            return false;
    }
    return false;
}

bool touchesHeightfield(const Shape& hf, const Shape& s) {
    // Must come first: highestUnder dereferences the field. It also leaves only boxes for the
    // default case below.
    if (!hf.field || s.kind == ShapeKind::Heightfield)
        return false;
    const Aabb box = boundsOf(s);
    const CellRange cells = cellsUnder(hf, box);
    if (cells.empty() || box.min.y > highestUnder(hf, cells))
        return false;
    if (sunk(hf, s))
        return true;
    return anyTriangle(hf, cells, [&](const std::array<Vec3, 3>& t) {
        switch (s.kind) {
            case ShapeKind::Sphere:
                return lengthSquared(s.center - closestOnTriangle(s.center, t[0], t[1], t[2])) <=
                       s.radius * s.radius;
            case ShapeKind::Capsule:
                return segmentTriangleDistanceSquared(s.a, s.b, t) <= s.radius * s.radius;
            default:
                return triangleTouchesBox(s, t);
        }
    });
}

}  // namespace

bool overlaps(const Shape& a, const Shape& b) {
    // Checked before the switch so that the cases below never see terrain as b.
    if (b.kind == ShapeKind::Heightfield)
        return touchesHeightfield(b, a);
    switch (a.kind) {
        case ShapeKind::Heightfield:
            return touchesHeightfield(a, b);
        case ShapeKind::Box:
            if (b.kind == ShapeKind::Box)
                return boxesOverlap(a, b, nullptr);
            if (b.kind == ShapeKind::Sphere)
                return boxDistance(a, b.center) <= b.radius;
            // Only a capsule is left for b here.
            return boxDistance(a, deepestOnSegment(a, b.a, b.b)) <= b.radius;
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            break;
    }
    // a is a sphere or capsule: reduce it to its core point nearest to b.
    if (b.kind == ShapeKind::Box)
        return overlaps(b, a);
    // The centers already serve for spheres; a capsule's is replaced by the nearest point of its
    // core segment.
    Vec3 mine = a.center, theirs = b.center;
    if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) {
        closestSegmentSegment(a.a, a.b, b.a, b.b, mine, theirs);
    } else if (a.kind == ShapeKind::Capsule) {
        mine = closestOnSegment(b.center, a.a, a.b);
    } else if (b.kind == ShapeKind::Capsule) {
        theirs = closestOnSegment(a.center, b.a, b.b);
    }
    const float reach = a.radius + b.radius;
    return lengthSquared(mine - theirs) <= reach * reach;
}

}  // namespace eyrie
