// `Heightfield`: a terrain's heights sampled on a regular grid, the data behind a HeightfieldCollider.
// Sample (column, row) sits at local (column * cellSize, row * cellSize) on the X/Z plane; each cell is
// split into two triangles along its (0,0)-(1,1) diagonal, and heights between samples follow them.
#pragma once

#include <vector>

#include "engine/math.h"

namespace eyrie {

struct Heightfield {
    int columns = 0;  // samples along local X
    int rows = 0;     // samples along local Z
    float cellSize = 1;
    std::vector<float> heights;  // rows * columns, row-major: heights[row * columns + column]

    // At least 2 x 2 samples, a positive cell size and exactly rows * columns heights.
    bool valid() const;
    float width() const { return static_cast<float>(columns - 1) * cellSize; }  // along X
    float depth() const { return static_cast<float>(rows - 1) * cellSize; }     // along Z
    bool contains(float localX, float localZ) const;
    float sample(int column, int row) const {
        return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(column)];
    }
    // The surface height over a local point, following the cell's triangles; points outside the grid
    // read the nearest edge. An invalid field reads 0.
    float heightAt(float localX, float localZ) const;
    // The upward unit normal of the triangle under a local point (the world's up for an invalid field).
    Vec3 normalAt(float localX, float localZ) const;

    // contains and heightAt for a field the caller knows is valid (a heightfield Shape's is): the
    // contact tests ask them for every corner of every box on the ground, where checking the field
    // each time cost a third of each answer.
    bool containsValid(float localX, float localZ) const {
        return localX >= 0.f && localZ >= 0.f && localX <= width() && localZ <= depth();
    }
    float heightAtValid(float localX, float localZ) const;
};

}  // namespace eyrie
