// The geometry the shape tests share: closest points on segments and triangles, boxes in their own
// frame, and the cells and surface of a heightfield. Inline, so that each test's file (overlap.cpp,
// contact.cpp, ray.cpp) builds its cases from them as one file did.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/physics/shape.h"

namespace eyrie::shape_geometry {

inline constexpr float kEpsilon = 1e-6f;

inline float lengthSquared(const Vec3& v) {
    return glm::dot(v, v);
}

// ---------------------------------------------------------------- points, segments, triangles

inline Vec3 closestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float denom = lengthSquared(ab);
    if (denom <= kEpsilon * kEpsilon)
        return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / denom, 0.f, 1.f);
}

// The closest points between segments p1-q1 and p2-q2 (Ericson, Real-Time Collision Detection 5.1.9).
inline void closestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1,
                                  Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = lengthSquared(d1), e = lengthSquared(d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEpsilon && e <= kEpsilon) {
        c1 = p1, c2 = p2;
        return;
    }
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            if (t < 0.f) {
                t = 0.f, s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1.f) {
                t = 1.f, s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// The point of triangle abc closest to p (Ericson 5.1.5).
inline Vec3 closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.f && d2 <= 0.f)
        return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f)
        return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// ---------------------------------------------------------------- boxes

inline Vec3 toBox(const Shape& box, const Vec3& p) {
    return glm::transpose(box.axes) * (p - box.center);
}

// Signed distance from p to the box: negative inside.
inline float boxDistance(const Shape& box, const Vec3& p) {
    const Vec3 q = glm::abs(toBox(box, p)) - box.halfExtents;
    const float outside = glm::length(glm::max(q, Vec3(0.f)));
    return outside + std::min(std::max(q.x, std::max(q.y, q.z)), 0.f);
}

// Where along segment a-b the box's signed distance is least. It is convex along the segment, so a
// golden-section search finds the minimum.
inline Vec3 deepestOnSegment(const Shape& box, const Vec3& a, const Vec3& b) {
    constexpr float kRatio = 0.618034f;
    float lo = 0.f, hi = 1.f;
    float m1 = hi - kRatio * (hi - lo), m2 = lo + kRatio * (hi - lo);
    float f1 = boxDistance(box, a + (b - a) * m1), f2 = boxDistance(box, a + (b - a) * m2);
    for (int i = 0; i < 40 && hi - lo > 1e-5f; ++i) {
        if (f1 <= f2) {
            hi = m2, m2 = m1, f2 = f1;
            m1 = hi - kRatio * (hi - lo);
            f1 = boxDistance(box, a + (b - a) * m1);
        } else {
            lo = m1, m1 = m2, f1 = f2;
            m2 = lo + kRatio * (hi - lo);
            f2 = boxDistance(box, a + (b - a) * m2);
        }
    }
    Vec3 best = a + (b - a) * (0.5f * (lo + hi));
    for (const Vec3& end : {a, b}) {
        if (boxDistance(box, end) < boxDistance(box, best))
            best = end;
    }
    return best;
}

inline std::array<Vec3, 8> boxCorners(const Shape& box) {
    std::array<Vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
        out[static_cast<std::size_t>(i)] = box.center + box.axes * (sign * box.halfExtents);
    }
    return out;
}

// Separating-axis test between two boxes; on overlap, `best` gets the axis of least penetration,
// pointing from `other` towards `moving`.
inline bool boxesOverlap(const Shape& moving, const Shape& other, Contact* best) {
    std::array<Vec3, 15> axes;
    std::size_t count = 0;
    for (int i = 0; i < 3; ++i) {
        axes[count++] = moving.axes[i];
        axes[count++] = other.axes[i];
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vec3 c = glm::cross(moving.axes[i], other.axes[j]);
            if (lengthSquared(c) > 1e-8f)
                axes[count++] = glm::normalize(c);
        }
    }
    const Vec3 between = moving.center - other.center;
    float least = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3 axis = axes[k];
        float reach = 0.f;
        for (int i = 0; i < 3; ++i) {
            reach += moving.halfExtents[i] * std::abs(glm::dot(moving.axes[i], axis)) +
                     other.halfExtents[i] * std::abs(glm::dot(other.axes[i], axis));
        }
        const float along = glm::dot(between, axis);
        const float overlap = reach - std::abs(along);
        if (overlap < 0.f)
            return false;
        if (best && overlap < least) {
            least = overlap;
            best->normal = along < 0.f ? -axis : axis;
            best->depth = overlap;
        }
    }
    return true;
}

// ---------------------------------------------------------------- heightfields

// The grid cells a world-space box covers, clamped to the grid; empty when it misses the grid.
struct CellRange {
    int column0 = 0, column1 = -1, row0 = 0, row1 = -1;
    bool empty() const { return column1 < column0 || row1 < row0; }
};

inline CellRange cellsUnder(const Shape& hf, const Aabb& box) {
    const Heightfield& f = *hf.field;
    const float x0 = box.min.x - hf.center.x, x1 = box.max.x - hf.center.x;
    const float z0 = box.min.z - hf.center.z, z1 = box.max.z - hf.center.z;
    if (x1 < 0.f || z1 < 0.f || x0 > f.width() || z0 > f.depth())
        return {};
    auto cell = [&](float v, int cells) {
        return floorToInt(std::clamp(v / f.cellSize, 0.f, static_cast<float>(cells - 1)));
    };
    return {cell(x0, f.columns - 1), cell(x1, f.columns - 1), cell(z0, f.rows - 1), cell(z1, f.rows - 1)};
}

inline Vec3 vertex(const Shape& hf, int column, int row) {
    const Heightfield& f = *hf.field;
    return hf.center + Vec3(static_cast<float>(column) * f.cellSize, f.sample(column, row),
                            static_cast<float>(row) * f.cellSize);
}

// Calls visit(triangle) for both triangles of every cell in range until it returns true.
template <class Visit>
bool anyTriangle(const Shape& hf, const CellRange& cells, Visit&& visit) {
    for (int row = cells.row0; row <= cells.row1; ++row) {
        for (int column = cells.column0; column <= cells.column1; ++column) {
            const Vec3 p00 = vertex(hf, column, row), p10 = vertex(hf, column + 1, row);
            const Vec3 p01 = vertex(hf, column, row + 1), p11 = vertex(hf, column + 1, row + 1);
            if (visit(std::array<Vec3, 3>{p00, p10, p11}) || visit(std::array<Vec3, 3>{p00, p11, p01}))
                return true;
        }
    }
    return false;
}

// A heightfield Shape's field is valid (Shape::heightfield), so these skip checking it.
inline bool overGrid(const Shape& hf, const Vec3& p) {
    return hf.field->containsValid(p.x - hf.center.x, p.z - hf.center.z);
}

inline float surfaceY(const Shape& hf, const Vec3& p) {
    return hf.center.y + hf.field->heightAtValid(p.x - hf.center.x, p.z - hf.center.z);
}

inline Vec3 surfaceNormal(const Shape& hf, const Vec3& p) {
    return hf.field->normalAt(p.x - hf.center.x, p.z - hf.center.z);
}

inline bool belowSurface(const Shape& hf, const Vec3& p) {
    return overGrid(hf, p) && p.y <= surfaceY(hf, p);
}

}  // namespace eyrie::shape_geometry
