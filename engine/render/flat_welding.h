// The upload form of a flat-shaded mesh. A Mesh gives every triangle three corners of its own, so
// the GPU fetches and shades three vertices per triangle. Drawn with `flat` varyings only one corner
// of a triangle (its provoking vertex: the last one, GL's default) needs the face's normal and
// colour; the other two need only their position. So corners at the same position are welded into
// one shared vertex, and each triangle is turned (keeping its winding) so that its last corner is a
// vertex no other triangle provokes, which then carries the face's values. A corner is duplicated
// only when all three of a triangle's vertices already provoke other triangles. A grid ends up with
// about one vertex per triangle, and an index buffer whose reuse lets the vertex cache skip repeats.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"

namespace eyrie {

// The same triangles, in the same order, over welded vertices: triangle t's last index is its
// provoking vertex, unique to it, carrying the normal and colour of the source triangle's last
// corner. The other vertices' normals and colours are never read by a flat draw.
Mesh weldForFlatShading(const Mesh& mesh);

// Renumbers the vertices in the order the indices first use them (so a draw fetches them in
// memory order and a small vertex cache keyed by index sees few collisions); drops unused ones.
void orderVerticesByFirstUse(std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices);

}  // namespace eyrie
