/*
 * Cuts a large mesh into a grid of cells and reorders its indices so that each cell's triangles
 * form one contiguous range with a bounding sphere. The vertices stay untouched, and the spheres
 * are in the mesh's own space. The plane test at the end takes spheres in whatever space its
 * matrix maps from.
 */
#include "engine/render/scene_chunks.h"

#include <algorithm>
#include <cmath>

namespace eyrie {

ChunkedIndices splitIntoChunks(const Mesh& mesh, std::size_t targetTriangles) {
    ChunkedIndices out;
    const std::size_t triangles = mesh.triangleCount();
    // Under twice the target the indices are copied in their order and no chunk is added.
    if (targetTriangles == 0 || triangles < targetTriangles * 2) {
        out.indices = mesh.indices;
        return out;
    }
    // The grid lies over the two widest axes of the bounds (a terrain: x and z).
    const Vec3 low = mesh.boundsMin(), extent = mesh.boundsMax() - low;
    int a = 0, b = 1, narrow = 2;
    for (int axis = 0; axis < 3; ++axis) {
        if (extent[axis] < extent[narrow])
            narrow = axis;
    }
    // The two axes left over, in rising order: narrow 1 gives a = 0 and b = 2.
    a = narrow == 0 ? 1 : 0;
    b = narrow == 2 ? 1 : 2;
    // 10000 triangles at a target of 1000 give sqrt(10), rounded up to 4 cells a side. The cap of
    // 16 means chunks of a huge mesh can exceed the target.
    const auto side = static_cast<int>(std::clamp(
        std::ceil(std::sqrt(static_cast<double>(triangles) / static_cast<double>(targetTriangles))), 2.0,
        16.0));
    const auto cellOf = [&](std::size_t triangle) {
        Vec3 centroid(0);
        for (int corner = 0; corner < 3; ++corner)
            centroid += mesh.vertices[mesh.indices[triangle * 3 + static_cast<std::size_t>(corner)]].position;
        centroid /= 3.f;
        const auto cell = [&](int axis) {
            // A flat axis puts everything in cell 0 instead of dividing by zero; t = 1 would give
            // `side`, so the clamp pulls it into the last cell.
            const float t = extent[axis] > 0 ? (centroid[axis] - low[axis]) / extent[axis] : 0.f;
            return std::clamp(static_cast<int>(t * static_cast<float>(side)), 0, side - 1);
        };
        return static_cast<std::size_t>(cell(a)) * static_cast<std::size_t>(side) +
               static_cast<std::size_t>(cell(b));
    };

    // A counting sort of the triangles by cell keeps each cell's triangles in their first order.
    const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    // Counts go one place up, so the running sum makes start[c] the cell's first triangle and
    // start[c + 1] its end: counts 2, 0, 3 become 0, 2, 2, 5.
    std::vector<std::size_t> cellOfTriangle(triangles), start(cells + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t)
        ++start[(cellOfTriangle[t] = cellOf(t)) + 1];
    for (std::size_t c = 0; c < cells; ++c)
        start[c + 1] += start[c];
    out.indices.resize(triangles * 3);
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::size_t slot = next[cellOfTriangle[t]]++;
        std::copy_n(mesh.indices.begin() + static_cast<std::ptrdiff_t>(t * 3), 3,
                    out.indices.begin() + static_cast<std::ptrdiff_t>(slot * 3));
    }

    for (std::size_t c = 0; c < cells; ++c) {
        if (start[c] == start[c + 1])
            continue;
        const std::size_t first = start[c] * 3, end = start[c + 1] * 3;
        Vec3 cellLow = mesh.vertices[out.indices[first]].position, cellHigh = cellLow;
        for (std::size_t i = first; i < end; ++i) {
            cellLow = glm::min(cellLow, mesh.vertices[out.indices[i]].position);
            cellHigh = glm::max(cellHigh, mesh.vertices[out.indices[i]].position);
        }
        out.chunks.push_back({(cellLow + cellHigh) * 0.5f, glm::length(cellHigh - cellLow) * 0.5f,
                              static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - first)});
    }
    return out;
}

FrustumPlanes::FrustumPlanes(const Mat4& m) {
    // Each plane is the last row of the matrix plus or minus another row (glm stores columns).
    const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 w = row(3);
    // Inside the clip volume -w <= x <= w, so both sums are non-negative there and the normals
    // point inwards.
    for (int i = 0; i < 3; ++i) {
        planes_[static_cast<std::size_t>(i) * 2] = w + row(i);
        planes_[static_cast<std::size_t>(i) * 2 + 1] = w - row(i);
    }
    // Unit normals make the dot product a true distance, comparable with a radius.
    for (Vec4& plane : planes_) {
        const float length = glm::length(Vec3(plane));
        if (length > 0)
            plane /= length;
    }
}

// False only when the sphere is wholly behind one plane; one just past a corner may still pass.
bool FrustumPlanes::touches(const Vec3& centre, float radius) const {
    for (const Vec4& plane : planes_) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius)
            return false;
    }
    return true;
}

}  // namespace eyrie
