#include "engine/render/flat_welding.h"

#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <unordered_map>

namespace eyrie {

namespace {

using PositionKey = std::array<std::uint32_t, 3>;

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& k) const {
        std::size_t h = k[0];
        h = h * 0x9E3779B97F4A7C15ull + k[1];
        h = h * 0x9E3779B97F4A7C15ull + k[2];
        return h ^ (h >> 29);
    }
};

// Bit-exact positions, with -0 and +0 counted as the same point.
PositionKey keyOf(const Vec3& p) {
    return {std::bit_cast<std::uint32_t>(p.x + 0.f), std::bit_cast<std::uint32_t>(p.y + 0.f),
            std::bit_cast<std::uint32_t>(p.z + 0.f)};
}

}  // namespace

Mesh weldForFlatShading(const Mesh& mesh) {
    const std::size_t triangles = mesh.triangleCount();
    Mesh out;
    out.doubleSided = mesh.doubleSided;
    // Each corner's welded vertex; the first corner found at a position gives the vertex its values.
    std::vector<std::uint32_t> welded(triangles * 3);
    std::unordered_map<PositionKey, std::uint32_t, PositionKeyHash> byPosition;
    byPosition.reserve(triangles * 2);
    for (std::size_t i = 0; i < triangles * 3; ++i) {
        const MeshVertex& corner = mesh.vertices[mesh.indices[i]];
        const auto [at, added] =
            byPosition.try_emplace(keyOf(corner.position), static_cast<std::uint32_t>(out.vertices.size()));
        if (added)
            out.vertices.push_back(corner);
        welded[i] = at->second;
    }
    // How many of the triangles still to come use each vertex: a triangle claims the corner it
    // leaves least useful to later triangles, so fewer of them find all three corners taken.
    std::vector<std::uint32_t> usesLeft(out.vertices.size(), 0);
    for (std::uint32_t v : welded)
        ++usesLeft[v];
    std::vector<bool> claimed(out.vertices.size(), false);

    out.indices.reserve(triangles * 3);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* corners = &welded[t * 3];
        for (int c = 0; c < 3; ++c)
            --usesLeft[corners[c]];
        int pick = -1;
        std::uint32_t fewest = std::numeric_limits<std::uint32_t>::max();
        for (int c = 2; c >= 0; --c) {  // ties keep the corner that was already last
            const std::uint32_t v = corners[c];
            if (!claimed[v] && usesLeft[v] < fewest) {
                pick = c;
                fewest = usesLeft[v];
            }
        }
        const MeshVertex& face = mesh.vertices[mesh.indices[t * 3 + 2]];
        std::uint32_t provoking = 0;
        if (pick < 0) {
            pick = 2;  // every corner provokes another triangle: this one gets a copy of its last
            provoking = static_cast<std::uint32_t>(out.vertices.size());
            out.vertices.push_back(face);
        } else {
            provoking = corners[pick];
            claimed[provoking] = true;
            out.vertices[provoking].normal = face.normal;
            out.vertices[provoking].colour = face.colour;
        }
        // A rotation (not a swap) puts the picked corner last and keeps the winding.
        out.indices.insert(out.indices.end(), {corners[(pick + 1) % 3], corners[(pick + 2) % 3], provoking});
    }
    return out;
}

void orderVerticesByFirstUse(std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices) {
    constexpr std::uint32_t kUnseen = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> renumbered(vertices.size(), kUnseen);
    std::vector<MeshVertex> ordered;
    ordered.reserve(vertices.size());
    for (std::uint32_t& index : indices) {
        if (renumbered[index] == kUnseen) {
            renumbered[index] = static_cast<std::uint32_t>(ordered.size());
            ordered.push_back(vertices[index]);
        }
        index = renumbered[index];
    }
    vertices = std::move(ordered);
}

}  // namespace eyrie
