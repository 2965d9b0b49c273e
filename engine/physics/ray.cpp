/*
 * Finds where a ray first meets a single shape, as a distance along the ray plus a surface normal.
 * The public raycast dispatches on the shape's kind to one routine per kind; the capsule reuses
 * the sphere test for its ends, and the heightfield walks its grid cell by cell down to
 * ray-triangle tests. Nothing is kept between calls. Distances are true lengths only because the
 * direction has unit length, which the sphere quadratic relies on outright.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/physics/shape_geometry.h"

// Ray casts against one shape: the first point where a ray enters it.
namespace eyrie {

using namespace shape_geometry;

namespace {

// Solves t*t + 2*b*t + cc = 0, where the leading factor is 1 because d is unit length. From 5
// units away, aimed at the centre of a sphere of radius 1: b = -5, cc = 24, disc = 1, so t = 4.
std::optional<float> raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
    const Vec3 oc = o - c;
    const float b = glm::dot(oc, d), cc = lengthSquared(oc) - r * r;
    if (cc <= 0.f)
        return std::nullopt;  // starts inside
    const float disc = b * b - cc;
    // The origin is outside by now, so b > 0 means the whole sphere lies behind it.
    if (disc < 0.f || b > 0.f)
        return std::nullopt;
    // The smaller root is the entry point. With cc > 0 the square root cannot exceed -b, so the
    // result is not negative.
    return -b - std::sqrt(disc);
}

// Slab test in the box's own frame: the ray is inside the box while it is between all three pairs
// of faces, from the latest entry to the earliest exit. With half extents of 1 and a local origin
// (-3, 0, 0) heading along +x, enter = 2, exit = 4 and the normal is -x.
std::optional<ShapeHit> rayBox(const Shape& box, const Vec3& o, const Vec3& d, float maxDistance) {
    const Vec3 lo = toBox(box, o), ld = glm::transpose(box.axes) * d;
    const Vec3 h = box.halfExtents;
    float enter = -std::numeric_limits<float>::max(), exit = std::numeric_limits<float>::max();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces would divide by almost zero. It either misses outright or
        // is not limited by this axis.
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -h[i] || lo[i] > h[i])
                return std::nullopt;
            continue;
        }
        float t0 = (-h[i] - lo[i]) / ld[i], t1 = (h[i] - lo[i]) / ld[i];
        if (t0 > t1)
            std::swap(t0, t1);
        // The last slab entered is the face actually struck, so its axis gives the normal.
        if (t0 > enter)
            enter = t0, enterAxis = i;
        exit = std::min(exit, t1);
    }
    // A negative enter means the ray starts inside the box or the box is behind it. enterAxis
    // stays -1 when no axis limits the ray, as with a zero direction.
    if (enterAxis < 0 || enter > exit || enter < 0.f || enter > maxDistance)
        return std::nullopt;
    return ShapeHit{enter, box.axes[enterAxis] * (ld[enterAxis] > 0.f ? -1.f : 1.f)};
}

std::optional<ShapeHit> rayCapsule(const Shape& cap, const Vec3& o, const Vec3& d, float maxDistance) {
    // Checked against the whole capsule first: an origin inside the cylindrical part but outside
    // both end spheres would otherwise report a hit on an end from within.
    if (lengthSquared(o - closestOnSegment(o, cap.a, cap.b)) <= cap.radius * cap.radius)
        return std::nullopt;
    float best = std::numeric_limits<float>::max();
    for (const Vec3& end : {cap.a, cap.b}) {
        if (auto t = raySphere(o, d, end, cap.radius))
            best = std::min(best, *t);
    }
    const Vec3 core = cap.b - cap.a;
    const float length = glm::length(core);
    if (length > kEpsilon) {
        const Vec3 u = core / length, oc = o - cap.a;
        // Dropping the parts along the core leaves a ray against a circle. dPerp is generally
        // shorter than unit length, so this quadratic keeps its leading factor a.
        const Vec3 dPerp = d - u * glm::dot(d, u), ocPerp = oc - u * glm::dot(oc, u);
        const float a = lengthSquared(dPerp), b = glm::dot(ocPerp, dPerp);
        const float c = lengthSquared(ocPerp) - cap.radius * cap.radius;
        const float disc = b * b - a * c;
        // When a is near zero the ray runs along the core, and only the end spheres can be entered
        // first.
        if (a > 1e-12f && disc >= 0.f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float along = glm::dot(oc + d * t, u);
            // The quadratic describes an endless cylinder; hits past either end of the core are
            // left to the spheres.
            if (t >= 0.f && along >= 0.f && along <= length)
                best = std::min(best, t);
        }
    }
    if (best > maxDistance)
        return std::nullopt;
    const Vec3 p = o + d * best;
    return ShapeHit{best, glm::normalize(p - closestOnSegment(p, cap.a, cap.b))};
}

// Möller-Trumbore test: u and v are the weights of t[1] and t[2] at the hit. The sign of det is
// not used to reject, so both faces count.
std::optional<float> rayTriangle(const Vec3& o, const Vec3& d, const std::array<Vec3, 3>& t) {
    const Vec3 e1 = t[1] - t[0], e2 = t[2] - t[0];
    const Vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f)
        return std::nullopt;
    const float inv = 1.f / det;
    const Vec3 s = o - t[0];
    const float u = glm::dot(s, p) * inv;
    if (u < 0.f || u > 1.f)
        return std::nullopt;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.f || u + v > 1.f)
        return std::nullopt;
    const float dist = glm::dot(e2, q) * inv;
    return dist >= 0.f ? std::optional<float>(dist) : std::nullopt;
}

// The nearest hit on the two triangles of one cell.
std::optional<ShapeHit> rayCell(const Shape& hf, int column, int row, const Vec3& o, const Vec3& d,
                                float maxDistance) {
    const Vec3 p00 = vertex(hf, column, row), p10 = vertex(hf, column + 1, row);
    const Vec3 p01 = vertex(hf, column, row + 1), p11 = vertex(hf, column + 1, row + 1);
    std::optional<ShapeHit> best;
    // Splits the cell along the p00-p11 diagonal, as anyTriangle does, so rays meet the same
    // surface as tests built on it.
    for (const auto& t : {std::array<Vec3, 3>{p00, p10, p11}, std::array<Vec3, 3>{p00, p11, p01}}) {
        auto dist = rayTriangle(o, d, t);
        if (!dist || *dist > maxDistance || (best && *dist >= best->distance))
            continue;
        // This order of the cross product points up for both triangles; it is flipped when the ray
        // comes from below.
        Vec3 n = glm::normalize(glm::cross(t[2] - t[0], t[1] - t[0]));
        best = ShapeHit{*dist, glm::dot(n, d) > 0.f ? -n : n};
    }
    return best;
}

// Walks the cells under the ray in order (a 2D grid traversal) and stops at the first cell it hits.
std::optional<ShapeHit> rayHeightfield(const Shape& hf, const Vec3& o, const Vec3& d, float maxDistance) {
    const Heightfield& f = *hf.field;
    // Works in the grid's plane, so the y of these Vec2 values holds world z. dir is not
    // renormalised, which keeps every t a distance along the 3D ray.
    const Vec2 start(o.x - hf.center.x, o.z - hf.center.z), dir(d.x, d.z);
    float t0 = 0.f, t1 = maxDistance;
    const Vec2 size(f.width(), f.depth());
    for (int i = 0; i < 2; ++i) {
        if (std::abs(dir[i]) < 1e-12f) {
            if (start[i] < 0.f || start[i] > size[i])
                return std::nullopt;
            continue;
        }
        float a = -start[i] / dir[i], b = (size[i] - start[i]) / dir[i];
        if (a > b)
            std::swap(a, b);
        // Narrows [t0, t1] to the stretch of the ray that is over the grid.
        t0 = std::max(t0, a), t1 = std::min(t1, b);
    }
    if (t0 > t1)
        return std::nullopt;
    const Vec2 entry = start + dir * t0;
    const int lastColumn = f.columns - 2, lastRow = f.rows - 2;
    // An entry on the far edge, or rounded past it, would index a cell that does not exist. With 5
    // columns of samples the cells are 0 to 3, and an entry at the full width floors to 4.
    int column = std::clamp(static_cast<int>(std::floor(entry.x / f.cellSize)), 0, lastColumn);
    int row = std::clamp(static_cast<int>(std::floor(entry.y / f.cellSize)), 0, lastRow);
    const int stepX = dir.x > 0.f ? 1 : -1, stepZ = dir.y > 0.f ? 1 : -1;
    // Distance along the ray, from its origin, to the next grid line on this axis. With cellSize
    // 2, from = 1 and towards = 0.5 in cell 0, the line at 2 is reached at t = 2, and later ones
    // follow every 4.
    auto boundary = [&](int cell, int step, float from, float towards) {
        if (std::abs(towards) < 1e-12f)
            return std::numeric_limits<float>::max();
        const float edge = static_cast<float>(cell + (step > 0 ? 1 : 0)) * f.cellSize;
        return (edge - from) / towards;
    };
    float nextX = boundary(column, stepX, start.x, dir.x), nextZ = boundary(row, stepZ, start.y, dir.y);
    const float deltaX =
        std::abs(dir.x) < 1e-12f ? std::numeric_limits<float>::max() : f.cellSize / std::abs(dir.x);
    const float deltaZ =
        std::abs(dir.y) < 1e-12f ? std::numeric_limits<float>::max() : f.cellSize / std::abs(dir.y);
    for (;;) {
        if (auto hit = rayCell(hf, column, row, o, d, maxDistance))
            return hit;
        // The next cell would be entered only after the ray has left the grid or passed
        // maxDistance.
        if (std::min(nextX, nextZ) > t1)
            return std::nullopt;
        if (nextX < nextZ) {
            column += stepX, nextX += deltaX;
        } else {
            row += stepZ, nextZ += deltaZ;
        }
        if (column < 0 || column > lastColumn || row < 0 || row > lastRow)
            return std::nullopt;
    }
}

}  // namespace

std::optional<ShapeHit> raycast(const Shape& s, const Vec3& origin, const Vec3& direction,
                                float maxDistance) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            auto t = raySphere(origin, direction, s.center, s.radius);
            // raySphere knows no limit, so the distance is checked here.
            if (!t || *t > maxDistance)
                return std::nullopt;
            return ShapeHit{*t, glm::normalize(origin + direction * *t - s.center)};
        }
        case ShapeKind::Box:
            return rayBox(s, origin, direction, maxDistance);
        case ShapeKind::Capsule:
            return rayCapsule(s, origin, direction, maxDistance);
        case ShapeKind::Heightfield:
            if (!s.field)
                return std::nullopt;
            return rayHeightfield(s, origin, direction, maxDistance);
    }
    return std::nullopt;
}

}  // namespace eyrie
