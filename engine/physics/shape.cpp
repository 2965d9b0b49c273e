/*
 * Builds world-space shapes, computes their bounding boxes and moves them. Each maker sets only
 * the fields its kind uses and leaves the rest at their defaults, so readers must go by kind. A
 * heightfield shape merely points at its samples, while its top height is stored in world space
 * and has to follow every move.
 */
#include "engine/physics/shape.h"

#include <limits>

#include "engine/physics/shape_geometry.h"

namespace eyrie {

using namespace shape_geometry;

Shape Shape::sphere(const Vec3& center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere, s.center = center, s.radius = radius;
    return s;
}

Shape Shape::box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
    Shape s;
    s.kind = ShapeKind::Box, s.center = center, s.halfExtents = halfExtents;
    // Normalised first, since a quaternion of another length would not give the unit,
    // perpendicular axes that toBox relies on when it inverts them by transposing.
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
            // Sums how far each box axis reaches along each world axis. A box with half extents of
            // 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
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
    // Cells in a row also use the samples of the row after it, hence the + 1 here and for the last
    // column.
    for (int row = cells.row0; row <= cells.row1 + 1; ++row) {
        const float* samples =
            f.heights.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(f.columns);
        __builtin_prefetch(samples + cells.column0);
        __builtin_prefetch(samples + cells.column1 + 1);
    }
}

void translate(Shape& s, const Vec3& delta) {
    s.center += delta, s.a += delta, s.b += delta;
    // high is a world height of its own, so without this the bounds would keep their old top.
    if (s.kind == ShapeKind::Heightfield)
        s.high += delta.y;
}

}  // namespace eyrie
