#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/flat_welding.h"
#include "engine/render/scene_chunks.h"

namespace eyrie {
namespace {

// A flat-shaded mesh as the art builds them: every triangle three corners of its own, sharing a
// face normal and a colour. Each face gets a colour of its own so a mix-up shows.
struct Soup {
    Mesh mesh;
    void add(const Vec3& a, const Vec3& b, const Vec3& c) {
        const auto face = static_cast<float>(mesh.triangleCount());
        const Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        const Color colour{std::fmod(face * 0.37f, 1.f), face / 1000.f, 0.5f, 1};
        for (const Vec3& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
            mesh.vertices.push_back({p, normal, colour});
        }
    }
};

// A bumpy grid of `cells` x `cells` squares in rows, two triangles each.
Mesh grid(int cells) {
    Soup soup;
    const auto corner = [](int x, int z) {
        return Vec3(static_cast<float>(x), std::sin(static_cast<float>(x * 3 + z)) * 0.3f,
                    static_cast<float>(z));
    };
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            soup.add(corner(x, z), corner(x + 1, z), corner(x + 1, z + 1));
            soup.add(corner(x, z), corner(x + 1, z + 1), corner(x, z + 1));
        }
    }
    return std::move(soup.mesh);
}

// Eight faces over six corners: at least two triangles find all their corners taken.
Mesh octahedron() {
    Soup soup;
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    for (const Vec3& top : {y, -y}) {
        const Vec3 ring[4] = {x, z, -x, -z};
        for (int i = 0; i < 4; ++i)
            soup.add(top, ring[i], ring[(i + 1) % 4]);
    }
    return std::move(soup.mesh);
}

// One triangle four times over (a stack of coplanar cards): three corners for four faces.
Mesh stackedCards() {
    Soup soup;
    for (int i = 0; i < 4; ++i)
        soup.add(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    return std::move(soup.mesh);
}

using Corners = std::array<Vec3, 3>;

Corners cornersOf(const Mesh& mesh, const std::vector<std::uint32_t>& indices, std::size_t t) {
    return {mesh.vertices[indices[t * 3]].position, mesh.vertices[indices[t * 3 + 1]].position,
            mesh.vertices[indices[t * 3 + 2]].position};
}

// Whether `b` is `a` turned round (same winding), not mirrored.
bool sameTriangleSameWinding(const Corners& a, const Corners& b) {
    for (int turn = 0; turn < 3; ++turn) {
        if (a[0] == b[turn] && a[1] == b[(turn + 1) % 3] && a[2] == b[(turn + 2) % 3])
            return true;
    }
    return false;
}

// What a flat draw of `out` over `indices` (triangle order `sourceTriangle`) relies on.
void expectFlatForm(const Mesh& source, const Mesh& out, const std::vector<std::uint32_t>& indices,
                    const std::vector<std::size_t>& sourceTriangle, const std::string& what) {
    ASSERT_EQ(indices.size(), source.indices.size()) << what;
    std::vector<int> provokes(out.vertices.size(), 0);
    for (std::size_t t = 0; t < indices.size() / 3; ++t) {
        const std::size_t s = sourceTriangle[t];
        const MeshVertex& face = source.vertices[source.indices[s * 3 + 2]];
        const MeshVertex& last = out.vertices[indices[t * 3 + 2]];
        ASSERT_TRUE(sameTriangleSameWinding(cornersOf(source, source.indices, s), cornersOf(out, indices, t)))
            << what << ": triangle " << t;
        EXPECT_EQ(last.normal, face.normal) << what << ": triangle " << t;
        EXPECT_EQ(last.colour.r, face.colour.r) << what << ": triangle " << t;
        EXPECT_EQ(last.colour.g, face.colour.g) << what << ": triangle " << t;
        ++provokes[indices[t * 3 + 2]];
    }
    EXPECT_EQ(std::count_if(provokes.begin(), provokes.end(), [](int n) { return n > 1; }), 0)
        << what << ": a vertex provokes two triangles";
}

std::vector<std::size_t> inOrder(std::size_t triangles) {
    std::vector<std::size_t> order(triangles);
    for (std::size_t t = 0; t < triangles; ++t)
        order[t] = t;
    return order;
}

TEST(FlatWelding, EveryTriangleGetsAProvokingVertexOfItsOwnCarryingItsFace) {
    struct Case {
        const char* what;
        Mesh mesh;
        std::size_t fewestVertices, mostVertices;
    };
    // A grid of 20 x 20 cells has 441 corners for 800 faces; each face needs one vertex of its own.
    const std::vector<Case> cases = {
        {"grid", grid(20), 800, 840},
        {"octahedron", octahedron(), 8, 8},
        {"stacked cards", stackedCards(), 4, 4},
    };
    for (const Case& test : cases) {
        const Mesh out = weldForFlatShading(test.mesh);
        EXPECT_GE(out.vertices.size(), test.fewestVertices) << test.what;
        EXPECT_LE(out.vertices.size(), test.mostVertices) << test.what;
        expectFlatForm(test.mesh, out, out.indices, inOrder(test.mesh.triangleCount()), test.what);
    }
}

TEST(FlatWelding, SharedCornersAreOneVertexSoIndicesRepeat) {
    const Mesh out = weldForFlatShading(grid(20));
    // Far fewer vertices than the 2,400 corners; a grid's inner vertex is used by up to six triangles.
    EXPECT_LT(out.vertices.size() * 2, out.indices.size());
    std::vector<int> uses(out.vertices.size(), 0);
    for (std::uint32_t i : out.indices)
        ++uses[i];
    EXPECT_GE(*std::max_element(uses.begin(), uses.end()), 4);
}

TEST(FlatWelding, TheUploadChainKeepsTheFlatFormAndOrdersVerticesByFirstUse) {
    // Large enough to be split: chunking reorders the triangles, renumbering reorders the vertices.
    const Mesh source = grid(64);
    Mesh welded = weldForFlatShading(source);
    ChunkedIndices split = splitIntoChunks(welded, 512);
    ASSERT_GT(split.chunks.size(), 4u);
    // Which source triangle each chunked triangle is, found by its corners (the grid has no repeats).
    const auto key = [](Corners c) {
        std::array<float, 9> k{};
        for (int i = 0; i < 3; ++i)
            std::copy_n(&c[static_cast<std::size_t>(i)].x, 3, k.begin() + std::ptrdiff_t{i} * 3);
        for (int i = 0; i < 3; ++i)  // the same key whichever corner comes first
            k = std::min(k, std::array<float, 9>{k[3], k[4], k[5], k[6], k[7], k[8], k[0], k[1], k[2]});
        return k;
    };
    std::map<std::array<float, 9>, std::size_t> byCorners;
    for (std::size_t t = 0; t < welded.triangleCount(); ++t)
        byCorners[key(cornersOf(welded, welded.indices, t))] = t;
    std::vector<std::size_t> sourceTriangle;
    for (std::size_t t = 0; t < split.indices.size() / 3; ++t) {
        const auto found = byCorners.find(key(cornersOf(welded, split.indices, t)));
        ASSERT_NE(found, byCorners.end());
        sourceTriangle.push_back(found->second);
    }
    const std::size_t vertexCount = welded.vertices.size();
    orderVerticesByFirstUse(welded.vertices, split.indices);
    EXPECT_EQ(welded.vertices.size(), vertexCount) << "every vertex is used";
    std::uint32_t next = 0;
    for (std::uint32_t i : split.indices) {
        ASSERT_LE(i, next) << "a vertex is first used in the order of the numbers";
        next = std::max(next, i + 1);
    }
    expectFlatForm(source, welded, split.indices, sourceTriangle, "grid after chunking");
}

}  // namespace
}  // namespace eyrie
