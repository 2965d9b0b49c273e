/*
 * Checks that splitIntoChunks cuts a mesh's index list into runs with bounding spheres, and that
 * FrustumPlanes can then pass over the runs outside a camera's view. Grids built in code supply
 * the meshes, so triangle counts and positions are known in advance. The split is first compared
 * with its source mesh, then its spheres are tested against a frustum made from the projection
 * matrix times the view matrix. Last, the frustum is tried alone on hand-placed spheres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/scene_chunks.h"

namespace eyrie {
namespace {

// A flat grid in the XZ plane at height y, `cells` squares a side of `size` metres.
Mesh grid(int cells, float size, float y = 0) {
    // Each side has cells + 1 vertices, and the grid holds 2 x cells x cells triangles: 64 cells
    // make 8,192.
    Mesh mesh;
    const float step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x)
            mesh.vertices.push_back({Vec3(x * step, y, z * step), Vec3(0, 1, 0), Color{}});
    }
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t a = z * row + x;
            // Both triangles share the diagonal from a to a + row + 1. With 2 cells a side, row is
            // 3, and the square at x = 0, z = 1 gives (3, 4, 7) and (3, 7, 6).
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
    }
    return mesh;
}

// Splitting may reorder triangles, so both lists are sorted before they are compared. Corners keep
// their order within a triangle, so a changed winding still shows as a difference.
std::vector<std::array<std::uint32_t, 3>> triangles(const std::vector<std::uint32_t>& indices) {
    std::vector<std::array<std::uint32_t, 3>> out;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        out.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MeshChunks, SmallMeshesStayWhole) {
    const Mesh mesh = grid(10, 10);  // 200 triangles
    const ChunkedIndices split = splitIntoChunks(mesh, 128);
    EXPECT_TRUE(split.chunks.empty());
    EXPECT_EQ(split.indices, mesh.indices);
}

TEST(MeshChunks, LargeMeshesSplitIntoRunsThatCoverEveryTriangleOnce) {
    const Mesh mesh = grid(64, 640, 5);  // 8,192 triangles
    const ChunkedIndices split = splitIntoChunks(mesh, 512);
    // Runs of up to 1,024 triangles could cover 8,192 with 8 of them, so 9 asks for a finer cut.
    // The assertion also stops the test before minmax_element's results for an empty list would be
    // dereferenced.
    ASSERT_GE(split.chunks.size(), 9u);
    EXPECT_LE(split.chunks.size(), 256u);
    EXPECT_EQ(triangles(split.indices), triangles(mesh.indices));  // the same triangles, corners in order
    std::uint32_t expectedFirst = 0;
    for (const MeshChunk& chunk : split.chunks) {
        EXPECT_EQ(chunk.firstIndex, expectedFirst) << "runs follow one another";
        EXPECT_EQ(chunk.indexCount % 3, 0u);
        EXPECT_LE(chunk.indexCount / 3, 512u * 2);
        expectedFirst += chunk.indexCount;
        for (std::uint32_t i = chunk.firstIndex; i < chunk.firstIndex + chunk.indexCount; ++i) {
            const Vec3 p = mesh.vertices[split.indices[i]].position;
            ASSERT_LE(glm::distance(p, chunk.centre), chunk.radius + 1e-3f)
                << "the sphere holds its triangles";
        }
        // One sphere around the whole 640 m square would need a radius of about 453.
        EXPECT_LT(chunk.radius, 640.f / 2) << "cells are much smaller than the mesh";
    }
    EXPECT_EQ(expectedFirst, mesh.indices.size());
    // The grid lies over x and z, the mesh's wide axes: chunk centres spread over both.
    const auto [minX, maxX] = std::minmax_element(split.chunks.begin(), split.chunks.end(),
                                                  [](auto& a, auto& b) { return a.centre.x < b.centre.x; });
    const auto [minZ, maxZ] = std::minmax_element(split.chunks.begin(), split.chunks.end(),
                                                  [](auto& a, auto& b) { return a.centre.z < b.centre.z; });
    EXPECT_GT(maxX->centre.x - minX->centre.x, 300);
    EXPECT_GT(maxZ->centre.z - minZ->centre.z, 300);
}

TEST(MeshChunks, AnIslandSizedGroundSeenFromAboveHandsOverLittleMoreThanWhatIsInView) {
    const Mesh mesh = grid(64, 2048);  // the island's ground: 8,192 triangles, 32 m cells
    const ChunkedIndices split = splitIntoChunks(mesh);
    CameraView view;
    view.position = Vec3(600, 200, 600);
    view.rotation = glm::angleAxis(glm::radians(90.f), Vec3(1, 0, 0));  // straight down
    view.fieldOfViewDegrees = 30;
    view.nearPlane = 0.3f;
    view.farPlane = 3000;
    const FrustumPlanes frustum(projectionMatrix(view, 16.f / 9.f) * viewMatrix(view));
    // A chunk counts with all its triangles as soon as its sphere touches the view, so large
    // chunks push this sum up.
    std::size_t drawn = 0;
    for (const MeshChunk& chunk : split.chunks)
        drawn += frustum.touches(chunk.centre, chunk.radius) ? chunk.indexCount / 3 : 0;
    // The view sees about 100 x 60 m of the 2 km square; coarse chunks would hand over half of it.
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, mesh.triangleCount() / 4);
}

TEST(FrustumPlanes, TellSpheresInViewFromSpheresOutside) {
    CameraView view;
    view.position = Vec3(0, 0, 0);
    view.fieldOfViewDegrees = 60;
    view.nearPlane = 0.3f;
    view.farPlane = 500;
    const FrustumPlanes frustum(projectionMatrix(view, 16.f / 9.f) * viewMatrix(view));
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool touches;
    };
    // At z = 20 the 60 degree view reaches about 11.5 up or down and 20.5 sideways, so a sphere of
    // radius 1 at x = 21 crosses the edge while one at y = -14 lies clear of it. At the far plane,
    // 503 - 5 falls short of 500 and 510 - 5 does not.
    const std::vector<Case> cases = {
        {"ahead", {0, 0, 20}, 1, true},
        {"behind", {0, 0, -20}, 1, false},
        {"behind but reaching past the camera", {0, 0, -20}, 25, true},
        {"beyond the far plane", {0, 0, 510}, 5, false},
        {"across the far plane", {0, 0, 503}, 5, true},
        {"far to the right", {60, 0, 20}, 1, false},
        {"touching the right edge", {21, 0, 20}, 1, true},
        {"below the bottom edge", {0, -14, 20}, 1, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(frustum.touches(test.centre, test.radius), test.touches) << test.what;
}

}  // namespace
}  // namespace eyrie
