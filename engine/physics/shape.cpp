#include "engine/physics/shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace eyrie {

namespace {

constexpr float kEpsilon = 1e-6f;

float lengthSquared(const Vec3& v) {
    return glm::dot(v, v);
}

// ---------------------------------------------------------------- points, segments, triangles

Vec3 closestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float denom = lengthSquared(ab);
    if (denom <= kEpsilon * kEpsilon)
        return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / denom, 0.f, 1.f);
}

// The closest points between segments p1-q1 and p2-q2 (Ericson, Real-Time Collision Detection 5.1.9).
void closestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1,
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
Vec3 closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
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

bool segmentCrossesTriangle(const Vec3& p, const Vec3& q, const std::array<Vec3, 3>& t) {
    const Vec3 n = glm::cross(t[1] - t[0], t[2] - t[0]);
    const float dp = glm::dot(p - t[0], n), dq = glm::dot(q - t[0], n);
    if ((dp > 0.f && dq > 0.f) || (dp < 0.f && dq < 0.f) || dp == dq)
        return false;
    const Vec3 x = p + (q - p) * (dp / (dp - dq));
    for (int i = 0; i < 3; ++i) {
        if (glm::dot(glm::cross(t[(i + 1) % 3] - t[i], x - t[i]), n) < 0.f)
            return false;
    }
    return true;
}

float segmentTriangleDistanceSquared(const Vec3& p, const Vec3& q, const std::array<Vec3, 3>& t) {
    if (segmentCrossesTriangle(p, q, t))
        return 0.f;
    float best = std::min(lengthSquared(p - closestOnTriangle(p, t[0], t[1], t[2])),
                          lengthSquared(q - closestOnTriangle(q, t[0], t[1], t[2])));
    for (int i = 0; i < 3; ++i) {
        Vec3 c1, c2;
        closestSegmentSegment(p, q, t[i], t[(i + 1) % 3], c1, c2);
        best = std::min(best, lengthSquared(c1 - c2));
    }
    return best;
}

// ---------------------------------------------------------------- boxes

Vec3 toBox(const Shape& box, const Vec3& p) {
    return glm::transpose(box.axes) * (p - box.center);
}

// Signed distance from p to the box: negative inside.
float boxDistance(const Shape& box, const Vec3& p) {
    const Vec3 q = glm::abs(toBox(box, p)) - box.halfExtents;
    const float outside = glm::length(glm::max(q, Vec3(0.f)));
    return outside + std::min(std::max(q.x, std::max(q.y, q.z)), 0.f);
}

// Where along segment a-b the box's signed distance is least. It is convex along the segment, so a
// golden-section search finds the minimum.
Vec3 deepestOnSegment(const Shape& box, const Vec3& a, const Vec3& b) {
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

std::array<Vec3, 8> boxCorners(const Shape& box) {
    std::array<Vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
        out[static_cast<std::size_t>(i)] = box.center + box.axes * (sign * box.halfExtents);
    }
    return out;
}

// Separating-axis test between two boxes; on overlap, `best` gets the axis of least penetration,
// pointing from `other` towards `moving`.
bool boxesOverlap(const Shape& moving, const Shape& other, Contact* best) {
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

// Triangle against box by separating axes (Akenine-Moeller), in the box's own frame.
bool triangleTouchesBox(const Shape& box, const std::array<Vec3, 3>& world) {
    const std::array<Vec3, 3> v = {toBox(box, world[0]), toBox(box, world[1]), toBox(box, world[2])};
    const Vec3 h = box.halfExtents;
    auto separated = [&](const Vec3& axis) {
        const float p0 = glm::dot(v[0], axis), p1 = glm::dot(v[1], axis), p2 = glm::dot(v[2], axis);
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
            if (lengthSquared(axis) > 1e-12f && separated(axis))
                return false;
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

CellRange cellsUnder(const Shape& hf, const Aabb& box) {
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

Vec3 vertex(const Shape& hf, int column, int row) {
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

// The highest sample over a range of cells, for a quick "entirely above" rejection.
float highestUnder(const Shape& hf, const CellRange& cells) {
    float top = -std::numeric_limits<float>::max();
    for (int row = cells.row0; row <= cells.row1 + 1; ++row) {
        for (int column = cells.column0; column <= cells.column1 + 1; ++column)
            top = std::max(top, hf.field->sample(column, row));
    }
    return hf.center.y + top;
}

// A heightfield Shape's field is valid (Shape::heightfield), so these skip checking it.
bool overGrid(const Shape& hf, const Vec3& p) {
    return hf.field->containsValid(p.x - hf.center.x, p.z - hf.center.z);
}

float surfaceY(const Shape& hf, const Vec3& p) {
    return hf.center.y + hf.field->heightAtValid(p.x - hf.center.x, p.z - hf.center.z);
}

Vec3 surfaceNormal(const Shape& hf, const Vec3& p) {
    return hf.field->normalAt(p.x - hf.center.x, p.z - hf.center.z);
}

bool belowSurface(const Shape& hf, const Vec3& p) {
    return overGrid(hf, p) && p.y <= surfaceY(hf, p);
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

// ---------------------------------------------------------------- contacts

std::optional<Contact> sphereSphere(const Vec3& c, float r, const Vec3& otherC, float otherR) {
    const Vec3 d = c - otherC;
    const float distSq = lengthSquared(d), reach = r + otherR;
    if (distSq >= reach * reach)
        return std::nullopt;
    const float dist = std::sqrt(distSq);
    return Contact{dist > kEpsilon ? d / dist : axis::up, reach - dist};
}

std::optional<Contact> sphereBox(const Vec3& c, float r, const Shape& box) {
    const Vec3 local = toBox(box, c);
    const Vec3 h = box.halfExtents;
    const Vec3 q = glm::clamp(local, -h, h);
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
    return Contact{box.axes[face] * (local[face] < 0.f ? -1.f : 1.f), r + room};
}

std::optional<Contact> sphereHeightfield(Vec3 c, float r, const Shape& hf) {
    if (belowSurface(hf, c)) {
        const Vec3 n = surfaceNormal(hf, c);
        return Contact{n, (surfaceY(hf, c) - c.y) * n.y + r};
    }
    const CellRange cells = cellsUnder(hf, Aabb{c - Vec3(r), c + Vec3(r)});
    if (cells.empty())
        return std::nullopt;
    float bestSq = r * r;
    Vec3 nearest{0, 0, 0};
    bool found = false;
    anyTriangle(hf, cells, [&](const std::array<Vec3, 3>& t) {
        const Vec3 q = closestOnTriangle(c, t[0], t[1], t[2]);
        if (lengthSquared(c - q) < bestSq)
            bestSq = lengthSquared(c - q), nearest = q, found = true;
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
            return flipped(capsuleContact(other, box));
        case ShapeKind::Box: {
            Contact c;
            if (!boxesOverlap(box, other, &c) || c.depth <= 0.f)
                return std::nullopt;
            return c;
        }
        case ShapeKind::Heightfield:
            return boxHeightfield(box, other);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- rays

std::optional<float> raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
    const Vec3 oc = o - c;
    const float b = glm::dot(oc, d), cc = lengthSquared(oc) - r * r;
    if (cc <= 0.f)
        return std::nullopt;  // starts inside
    const float disc = b * b - cc;
    if (disc < 0.f || b > 0.f)
        return std::nullopt;
    return -b - std::sqrt(disc);
}

std::optional<ShapeHit> rayBox(const Shape& box, const Vec3& o, const Vec3& d, float maxDistance) {
    const Vec3 lo = toBox(box, o), ld = glm::transpose(box.axes) * d;
    const Vec3 h = box.halfExtents;
    float enter = -std::numeric_limits<float>::max(), exit = std::numeric_limits<float>::max();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -h[i] || lo[i] > h[i])
                return std::nullopt;
            continue;
        }
        float t0 = (-h[i] - lo[i]) / ld[i], t1 = (h[i] - lo[i]) / ld[i];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter)
            enter = t0, enterAxis = i;
        exit = std::min(exit, t1);
    }
    if (enterAxis < 0 || enter > exit || enter < 0.f || enter > maxDistance)
        return std::nullopt;
    return ShapeHit{enter, box.axes[enterAxis] * (ld[enterAxis] > 0.f ? -1.f : 1.f)};
}

std::optional<ShapeHit> rayCapsule(const Shape& cap, const Vec3& o, const Vec3& d, float maxDistance) {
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
        const Vec3 dPerp = d - u * glm::dot(d, u), ocPerp = oc - u * glm::dot(oc, u);
        const float a = lengthSquared(dPerp), b = glm::dot(ocPerp, dPerp);
        const float c = lengthSquared(ocPerp) - cap.radius * cap.radius;
        const float disc = b * b - a * c;
        if (a > 1e-12f && disc >= 0.f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float along = glm::dot(oc + d * t, u);
            if (t >= 0.f && along >= 0.f && along <= length)
                best = std::min(best, t);
        }
    }
    if (best > maxDistance)
        return std::nullopt;
    const Vec3 p = o + d * best;
    return ShapeHit{best, glm::normalize(p - closestOnSegment(p, cap.a, cap.b))};
}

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
    for (const auto& t : {std::array<Vec3, 3>{p00, p10, p11}, std::array<Vec3, 3>{p00, p11, p01}}) {
        auto dist = rayTriangle(o, d, t);
        if (!dist || *dist > maxDistance || (best && *dist >= best->distance))
            continue;
        Vec3 n = glm::normalize(glm::cross(t[2] - t[0], t[1] - t[0]));
        best = ShapeHit{*dist, glm::dot(n, d) > 0.f ? -n : n};
    }
    return best;
}

// Walks the cells under the ray in order (a 2D grid traversal) and stops at the first cell it hits.
std::optional<ShapeHit> rayHeightfield(const Shape& hf, const Vec3& o, const Vec3& d, float maxDistance) {
    const Heightfield& f = *hf.field;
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
        t0 = std::max(t0, a), t1 = std::min(t1, b);
    }
    if (t0 > t1)
        return std::nullopt;
    const Vec2 entry = start + dir * t0;
    const int lastColumn = f.columns - 2, lastRow = f.rows - 2;
    int column = std::clamp(static_cast<int>(std::floor(entry.x / f.cellSize)), 0, lastColumn);
    int row = std::clamp(static_cast<int>(std::floor(entry.y / f.cellSize)), 0, lastRow);
    const int stepX = dir.x > 0.f ? 1 : -1, stepZ = dir.y > 0.f ? 1 : -1;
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

// ---------------------------------------------------------------- public

Shape Shape::sphere(const Vec3& center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere, s.center = center, s.radius = radius;
    return s;
}

Shape Shape::box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
    Shape s;
    s.kind = ShapeKind::Box, s.center = center, s.halfExtents = halfExtents;
    s.axes = glm::mat3_cast(glm::normalize(rotation));
    return s;
}

Shape Shape::capsule(const Vec3& a, const Vec3& b, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule, s.a = a, s.b = b, s.center = (a + b) * 0.5f, s.radius = radius;
    return s;
}

Shape Shape::heightfield(const Vec3& origin, const Heightfield& field, float highSample) {
    Shape s;
    s.kind = ShapeKind::Heightfield, s.center = origin, s.field = &field;
    s.high = origin.y + highSample;
    return s;
}

Aabb boundsOf(const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Sphere:
            return {s.center - Vec3(s.radius), s.center + Vec3(s.radius)};
        case ShapeKind::Capsule:
            return {glm::min(s.a, s.b) - Vec3(s.radius), glm::max(s.a, s.b) + Vec3(s.radius)};
        case ShapeKind::Box: {
            const glm::mat3 reach(glm::abs(s.axes[0]), glm::abs(s.axes[1]), glm::abs(s.axes[2]));
            const Vec3 half = reach * s.halfExtents;
            return {s.center - half, s.center + half};
        }
        case ShapeKind::Heightfield:
            if (!s.field)
                return {s.center, s.center};
            // Everything below the surface is inside, so the box reaches down without limit.
            return {Vec3(s.center.x, -std::numeric_limits<float>::max(), s.center.z),
                    Vec3(s.center.x + s.field->width(), s.high, s.center.z + s.field->depth())};
    }
    return {};
}

void prefetchUnder(const Shape& s, const Aabb& box) {
    if (s.kind != ShapeKind::Heightfield || !s.field || !s.field->valid())
        return;
    const CellRange cells = cellsUnder(s, box);
    if (cells.empty())
        return;
    const Heightfield& f = *s.field;
    for (int row = cells.row0; row <= cells.row1 + 1; ++row) {
        const float* samples = f.heights.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(f.columns);
        __builtin_prefetch(samples + cells.column0);
        __builtin_prefetch(samples + cells.column1 + 1);
    }
}

void translate(Shape& s, const Vec3& delta) {
    s.center += delta, s.a += delta, s.b += delta;
    if (s.kind == ShapeKind::Heightfield)
        s.high += delta.y;
}

bool overlaps(const Shape& a, const Shape& b) {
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
            return boxDistance(a, deepestOnSegment(a, b.a, b.b)) <= b.radius;
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            break;
    }
    // a is a sphere or capsule: reduce it to its core point nearest to b.
    if (b.kind == ShapeKind::Box)
        return overlaps(b, a);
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

std::optional<Contact> contact(const Shape& moving, const Shape& other) {
    if (other.kind == ShapeKind::Heightfield && !other.field)
        return std::nullopt;
    switch (moving.kind) {
        case ShapeKind::Sphere:
            return sphereContact(moving.center, moving.radius, other);
        case ShapeKind::Capsule:
            return capsuleContact(moving, other);
        case ShapeKind::Box:
            return boxContact(moving, other);
        case ShapeKind::Heightfield:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ShapeHit> raycast(const Shape& s, const Vec3& origin, const Vec3& direction,
                                float maxDistance) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            auto t = raySphere(origin, direction, s.center, s.radius);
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
