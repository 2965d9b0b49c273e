// Large meshes (a terrain) are split into chunks when they are uploaded: their triangles are sorted
// into a grid of cells over the mesh's two widest axes, each cell a contiguous run of indices with its
// own bounding sphere. Each frame only the runs whose spheres touch the view are drawn, so the part of
// the terrain behind the camera costs nothing. Software GL pays for every triangle it is handed,
// even the ones that end up off screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"

namespace eyrie {

struct MeshChunk {
    Vec3 centre;  // of the bounding sphere, in the mesh's space
    float radius = 0;
    std::uint32_t firstIndex = 0, indexCount = 0;
};

struct ChunkedIndices {
    std::vector<std::uint32_t> indices;  // the mesh's triangles, reordered chunk by chunk
    std::vector<MeshChunk> chunks;       // empty: the mesh is small enough to draw whole
};

// Meshes under twice `targetTriangles` stay whole; larger ones get about that many triangles a chunk
// (at most 16 x 16 chunks). Small chunks cull finely at the edges of the view and sort the near
// ground ahead of the far; a hundred-odd triangles still keep the vertex cache busy, and the extra
// runs of a multi-draw are cheap (neighbours in view merge into one).
ChunkedIndices splitIntoChunks(const Mesh& mesh, std::size_t targetTriangles = 128);

// The six planes of a view-projection (OpenGL clip space), for sphere tests in world space.
class FrustumPlanes {
  public:
    explicit FrustumPlanes(const Mat4& viewProjection);
    // False only when the sphere is wholly outside one plane.
    bool touches(const Vec3& centre, float radius) const;

  private:
    std::array<Vec4, 6> planes_;  // xyz: unit normal pointing inside, w: offset
};

}  // namespace eyrie
