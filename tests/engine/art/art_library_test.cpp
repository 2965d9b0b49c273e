/*
 * Checks the meshes built from art recipes, both the game's own and small faulty ones written
 * inline. The first tests start an ArtRun, which installs the real content and fails on any
 * problem it reports, then read the results through MeshLibrary and ArtLibrary to judge shading,
 * facing and size. The recipe tests use a bare Engine and pass JSON text to installArtText, so
 * they depend on no content file. They check that each fault is reported with its place and that a
 * bad entry does not take a good one with it.
 */
#include <gtest/gtest.h>

#include "tests/engine/art/art_fixture.h"

namespace eyrie {
namespace {

using test::ArtRun;

// These names must match the keys in the art content: renaming a recipe there without changing
// this list fails the test below.
const char* const kGameMeshes[] = {"ring-gold",   "ring-green", "guide-arrow", "rock-1",     "rock-2",
                                   "rock-3",      "tree-pine",  "tree-round",  "fish",       "nest",
                                   "nest-marker", "feather",    "turbo",       "water-plane"};

TEST(ArtLibrary, BuildsEveryMeshTheGameNamesAndListsItAsAnAsset) {
    ArtRun run;
    for (const char* name : kGameMeshes) {
        SCOPED_TRACE(name);
        const auto mesh = MeshLibrary::of(run.engine).find(name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->triangleCount(), 0u);
        EXPECT_TRUE(run.engine.assets().has(AssetKind::Mesh, name));
    }
    // The flat shading test walks looks 1 to 8 by number, so adding or removing a look means
    // changing both places.
    EXPECT_EQ(ArtLibrary::of(run.engine).lookCount(), 8);
}

// Flat shading: a triangle's three corners carry one unit normal, perpendicular to the face.
void expectFlat(const Mesh& mesh, bool sharedCorners = false) {
    // The loop reads three indices at a time, so a count that is no multiple of 3 would run past
    // the end. A failed ASSERT leaves only this helper; the caller goes on to its next mesh.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        ASSERT_NEAR(glm::length(a.normal), 1, 1e-4) << "triangle " << t / 3;
        ASSERT_EQ(a.normal, b.normal) << "triangle " << t / 3;
        ASSERT_EQ(a.normal, c.normal) << "triangle " << t / 3;
        // Where triangles share vertices, one corner's colour serves several faces, so a single
        // colour per triangle cannot be demanded. Normals must still agree.
        if (!sharedCorners) {
            ASSERT_EQ(a.colour, b.colour) << "triangle " << t / 3;
            ASSERT_EQ(a.colour, c.colour) << "triangle " << t / 3;
        }
        // The sign is dropped, so this accepts either winding; facing outwards is tested
        // separately. A tolerance of 1e-3 on the dot product allows about 2.6 degrees. A triangle
        // without area gives NaN here and fails too.
        const Vec3 face = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        ASSERT_NEAR(std::fabs(glm::dot(face, a.normal)), 1, 1e-3) << "triangle " << t / 3;
    }
}

TEST(ArtLibrary, EveryMeshIsFlatShadedWithUnitFaceNormals) {
    ArtRun run;
    for (const std::string& name : MeshLibrary::of(run.engine).names()) {
        SCOPED_TRACE(name);
        // Only the water grid shares corners between differently coloured triangles; the other
        // meshes get the strict colour check.
        expectFlat(*MeshLibrary::of(run.engine).find(name), name == "water-plane");
    }
    for (int look = 1; look <= 8; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        // Kept in a named variable because the loop below takes the addresses of its members.
        const auto parts = ArtLibrary::of(run.engine).eagleParts(look);
        for (const auto* part :
             {&parts->body, &parts->head, &parts->beak, &parts->tail, &parts->leftWing, &parts->rightWing})
            expectFlat(**part);
    }
}

TEST(ArtLibrary, ClosedShapesFaceOutwards) {
    ArtRun run;
    // Every facet of these convex-ish shapes is lit from outside: its normal points away from the middle.
    for (const char* name : {"rock-1", "rock-2", "rock-3", "nest-marker"}) {
        SCOPED_TRACE(name);
        const auto mesh = MeshLibrary::of(run.engine).find(name);
        // The centre of the bounding box stands in for the middle, which works only while the
        // shape is roughly convex around it.
        const Vec3 middle = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
        int inward = 0;
        for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
            const MeshVertex& a = mesh->vertices[mesh->indices[t]];
            const Vec3 centre = (a.position + mesh->vertices[mesh->indices[t + 1]].position +
                                 mesh->vertices[mesh->indices[t + 2]].position) /
                                3.0f;
            // Adds 1 for each facet whose normal points back to the middle. A facet centred 2 to
            // the right of it with normal (-1, 0, 0) gives -2 and is counted.
            inward += glm::dot(a.normal, centre - middle) < 0;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(ArtLibrary, SizesAndFacingsMatchWhatTheGameExpects) {
    ArtRun run;
    // Full size along each axis, not the distance from the origin, so an off-centre mesh measures
    // the same.
    auto extent = [&](const char* name) {
        const auto mesh = MeshLibrary::of(run.engine).find(name);
        return mesh->boundsMax() - mesh->boundsMin();
    };
    // The ring stands in the X/Y plane so the eagle flies through it along Z.
    EXPECT_NEAR(extent("ring-gold").x, 10, 0.5);
    EXPECT_NEAR(extent("ring-gold").y, 10, 0.5);
    EXPECT_LT(extent("ring-gold").z, 1.5);
    EXPECT_NEAR(extent("guide-arrow").z, 2, 0.1);
    EXPECT_NEAR(extent("fish").z, 0.6, 0.05);
    EXPECT_NEAR(extent("nest").x, 2.5, 0.2);
    EXPECT_NEAR(extent("feather").z, 0.5, 0.05);
    // The arrow's point is its front: the widest part lies ahead of the middle.
    const auto arrow = MeshLibrary::of(run.engine).find("guide-arrow");
    // The strict comparison keeps the first vertex at the greatest width, so a mirrored partner on
    // the other side does not replace it.
    float widestZ = 0, widest = 0;
    for (const MeshVertex& v : arrow->vertices) {
        if (std::fabs(v.position.x) > widest)
            widest = std::fabs(v.position.x), widestZ = v.position.z;
    }
    EXPECT_GT(widestZ, 0);
    const auto water = MeshLibrary::of(run.engine).find("water-plane");
    // A square grid of shared corners: (d + 1)^2 vertices for d x d quads.
    const auto side = static_cast<std::size_t>(std::lround(std::sqrt(water->vertices.size())));
    // Rounding the root hides a count that is not square, so it is squared again: 81 vertices give
    // 9 and pass, while 80 also round to 9 and fail. With 9 a side there are 8 x 8 quads and 128
    // triangles.
    ASSERT_EQ(side * side, water->vertices.size());
    EXPECT_EQ(water->triangleCount(), (side - 1) * (side - 1) * 2);
    EXPECT_GE(side - 1, 8u);
}

// One faulty art text with the key path and the message fragment its first problem must carry.
struct BadRecipe {
    const char* text;
    const char* where;
    const char* message;  // a part of the message
};

TEST(ArtLibrary, BadRecipesAreReportedWithTheirPlaceAndLeftOut) {
    // A wrong value or an unknown key is blamed on the key itself, a missing key on the object
    // that lacks it: the ring without a colour reports meshes.x. In the islandRadius case, a
    // radius of 600 makes an island 1200 across on a grid of 1000.
    const BadRecipe cases[] = {
        {R"({"meshes": {"x": {"shape": "cube", "colour": "#FFFFFF"}}})", "meshes.x.shape",
         "expected a shape (ring, arrow"},
        {R"({"meshes": {"x": {"shape": "ring", "colour": "red"}}})", "meshes.x.colour", "expected a colour"},
        {R"({"meshes": {"x": {"shape": "ring"}}})", "meshes.x", "expected a \"colour\""},
        {R"({"meshes": {"x": {"shape": "ring", "colour": "#FFFFFF", "colour2": 1}}})", "meshes.x.colour2",
         "unknown key \"colour2\" (a mesh recipe has shape, size"},
        {R"({"meshes": {"x": {"shape": "grid", "colour": "#FFFFFF", "divisions": 1000}}})",
         "meshes.x.divisions", "expected a whole number from 1 to 256, found 1000"},
        {R"({"terrains": {"T": {"cells": 400}}})", "terrains.T.cells",
         "expected a whole number from 8 to 173"},
        {R"({"terrains": {"T": {"size": 1000, "islandRadius": 600}}})", "terrains.T.islandRadius",
         "must leave sea inside the grid"},
        {R"({"terrains": {"T": {"nestLedge": [5000, 0]}}})", "terrains.T.nestLedge", "is outside the grid"},
        {R"({"terrains": {"T": {"river": [[0, 0]]}}})", "terrains.T.river", "at least 2 places"},
        {R"({"terrains": {"T": {"lakeCentre": [1, 2, 3]}}})", "terrains.T.lakeCentre",
         "expected a place [x, z]"},
        {R"({"eagles": [{"name": "A", "body": "#000000"}]})", "eagles[0]", "expected a \"head\""},
        {R"({"meshes": {}, "palette": {}})", "palette", "unknown key \"palette\""},
    };
    for (const BadRecipe& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh engine and problem list for each case, so nothing left by an earlier text can
        // satisfy or spoil the checks.
        Engine engine;
        engine.log().setEcho(false);
        std::vector<ContentProblem> problems;
        EXPECT_FALSE(installArtText(engine, "art.json", c.text, problems));
        // Must be fatal, since the lines below read problems[0].
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems[0].file, "art.json");
        EXPECT_EQ(problems[0].where, c.where);
        // Only a fragment is compared, so the list of allowed shapes or keys in the message can
        // grow without breaking the case.
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
        EXPECT_TRUE(ArtLibrary::of(engine).recipes().meshes.empty());
        EXPECT_TRUE(ArtLibrary::of(engine).recipes().terrains.empty());
    }
}

TEST(ArtLibrary, AGoodRecipeIsBuiltBesideABadOne) {
    Engine engine;
    std::vector<ContentProblem> problems;
    // One faulty recipe must not stop the other from being built. Both are valid rocks except that
    // the bad one has a colour channel of 2.
    installArtText(engine, "art.json",
                   R"({"meshes": {"good": {"shape": "rock", "colour": [0.5, 0.5, 0.5]},
                                  "bad": {"shape": "rock", "colour": [2, 0, 0]}}})",
                   problems);
    ASSERT_EQ(problems.size(), 1u);
    // Lines count from 1 within the text passed in, and "bad" sits on the second line of the raw
    // string. Reflowing that string changes the expected number.
    EXPECT_EQ(problems[0].position.line, 2);
    EXPECT_NE(MeshLibrary::of(engine).find("good"), nullptr);
    EXPECT_EQ(MeshLibrary::of(engine).find("bad"), nullptr);
}

}  // namespace
}  // namespace eyrie
