/*
 * Answers height and normal queries by finding the grid cell under a local point and choosing one
 * of its two triangles. contains, heightAt and normalAt check valid() first; heightAtValid does
 * not, and on an invalid field it could divide by zero or index outside the heights.
 */
#include "engine/physics/heightfield.h"

#include <algorithm>
#include <cmath>

namespace eyrie {

namespace {

// The cell under a local point (clamped into the grid) and the point's fraction across it.
struct CellPoint {
    int column, row;
    float fx, fz;
};

CellPoint locate(const Heightfield& field, float localX, float localZ) {
    const float gx = std::clamp(localX / field.cellSize, 0.f, static_cast<float>(field.columns - 1));
    const float gz = std::clamp(localZ / field.cellSize, 0.f, static_cast<float>(field.rows - 1));
    // A point on the far edge has no sample beyond it, so it belongs to the last cell with
    // fraction 1: with 5 columns, gx 4 gives column 3 and fx 1.
    const int column = std::min(static_cast<int>(gx), field.columns - 2);
    const int row = std::min(static_cast<int>(gz), field.rows - 2);
    return {column, row, gx - static_cast<float>(column), gz - static_cast<float>(row)};
}

}  // namespace

bool Heightfield::valid() const {
    return columns >= 2 && rows >= 2 && cellSize > 0.f && std::isfinite(cellSize) &&
           heights.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

bool Heightfield::contains(float localX, float localZ) const {
    return valid() && containsValid(localX, localZ);
}

float Heightfield::heightAt(float localX, float localZ) const {
    return valid() ? heightAtValid(localX, localZ) : 0.f;
}

float Heightfield::heightAtValid(float localX, float localZ) const {
    const CellPoint p = locate(*this, localX, localZ);
    const float h00 = sample(p.column, p.row), h10 = sample(p.column + 1, p.row);
    const float h01 = sample(p.column, p.row + 1), h11 = sample(p.column + 1, p.row + 1);
    // With h00 = 0, h10 = 2, h11 = 3, fx = 0.5 and fz = 0.25 this gives 1.25. On the diagonal both
    // formulas agree, so the surface has no step there.
    if (p.fx >= p.fz)
        return h00 + p.fx * (h10 - h00) + p.fz * (h11 - h10);
    return h00 + p.fz * (h01 - h00) + p.fx * (h11 - h01);
}

Vec3 Heightfield::normalAt(float localX, float localZ) const {
    if (!valid())
        return axis::up;
    const CellPoint p = locate(*this, localX, localZ);
    const float h00 = sample(p.column, p.row), h10 = sample(p.column + 1, p.row);
    const float h01 = sample(p.column, p.row + 1), h11 = sample(p.column + 1, p.row + 1);
    const float slopeX = (p.fx >= p.fz ? h10 - h00 : h11 - h01) / cellSize;
    const float slopeZ = (p.fx >= p.fz ? h11 - h10 : h01 - h00) / cellSize;
    // The fixed Y of 1 keeps the vector from having zero length and makes it point up.
    return glm::normalize(Vec3(-slopeX, 1.f, -slopeZ));
}

}  // namespace eyrie
