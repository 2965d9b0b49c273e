// The level of detail rules as the frame is gathered: which level a distance asks for, a
// renderer's level mesh taking the place of its mesh, and fogged meshes beyond the fog's end left
// out of the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/render/level_of_detail.h"
#include "engine/ui.h"

namespace eyrie {
namespace {

TEST(DetailSettings, ChooseTheCoarsestLevelADistanceAllows) {
    struct Case {
        const char* what;
        DetailKind kind;
        float distance;
        bool underwater;
        int expected;
    };
    const DetailSettings rules;
    const std::vector<Case> cases = {
        {"near ground at full detail", DetailKind::Ground, 100, false, 0},
        {"ground at the first limit itself stays full", DetailKind::Ground, rules.groundHalf, false, 0},
        {"ground beyond the first limit 2x coarser", DetailKind::Ground, rules.groundHalf + 1, false, 1},
        {"ground beyond the second 4x coarser", DetailKind::Ground, rules.groundQuarter + 1, false, 2},
        {"near sea floor at full detail", DetailKind::Ground, rules.seabedQuarter - 1, true, 0},
        {"sea floor beyond its limit 4x coarser", DetailKind::Ground, rules.seabedQuarter + 1, true, 2},
        {"near props as they are", DetailKind::Props, 100, false, 0},
        {"props beyond their limit simple", DetailKind::Props, rules.propsSimple + 1, false, 1},
        {"far props cones", DetailKind::Props, rules.propsTiny + 1, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.levelAt(c.kind, 3, c.distance, c.underwater), c.expected) << c.what;
    // Never a level the mesh does not have, and none at all while switched off.
    EXPECT_EQ(rules.levelAt(DetailKind::Ground, 2, 1e6f), 1);
    EXPECT_EQ(rules.levelAt(DetailKind::Ground, 1, 1e6f, true), 0);
    DetailSettings off;
    off.enabled = false;
    EXPECT_EQ(off.levelAt(DetailKind::Ground, 3, 1e6f, true), 0);
}

TEST(DetailSettings, ANarrowViewCountsItsDistancesNearer) {
    const DetailSettings rules;
    const float tan25 = std::tan(glm::radians(25.f)), tan20 = std::tan(glm::radians(20.f));
    struct Case {
        float fieldOfView, expected;
    };
    for (const Case& c : std::vector<Case>{{rules.referenceFieldOfView, 1000},
                                           {60, 1000},  // wider: never farther than it is
                                           {40, 1000 * tan20 / tan25}})
        EXPECT_NEAR(rules.distanceAsSeen(1000, c.fieldOfView), c.expected, 0.01f) << c.fieldOfView;
    // The shop's 40-degree view keeps ground at full detail a little past the first limit.
    const float past = rules.groundHalf * 1.2f;
    EXPECT_EQ(rules.levelAt(DetailKind::Ground, 3, rules.distanceAsSeen(past, 40)), 0);
    EXPECT_EQ(rules.levelAt(DetailKind::Ground, 3, rules.distanceAsSeen(past, 60)), 1);
}

std::shared_ptr<const Mesh> cube() {
    Mesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back(
            {Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1), Vec3(0, 1, 0), Color{}});
    mesh.indices = {0, 1, 2, 1, 3, 2};
    return std::make_shared<const Mesh>(std::move(mesh));
}

// A scene with a camera at the origin looking along +Z and fog from 100 m to 1,000 m.
struct DetailWorld {
    DetailWorld() {
        engine.registerScene("World", [](Engine&, auto&, auto&) { return true; });
        engine.loadSceneNow("World");
        engine.setScreenSize({1280, 720});
        Camera& camera = engine.createEntity("Camera").add<Camera>();
        camera.farClipPlane = 5000;
        Atmosphere& sky = engine.createEntity("Sky").add<Atmosphere>();
        sky.fogStart = 100;
        sky.fogEnd = 1000;
        atmosphere = &sky;
    }

    MeshRenderer& renderer(const std::string& name, float ahead) {
        Entity& e = engine.createEntity(name);
        e.transform().setPosition(Vec3(0, 0, ahead));
        MeshRenderer& r = e.add<MeshRenderer>();
        r.setMesh(box);
        return r;
    }

    std::vector<std::string> gathered() {
        std::vector<std::string> out;
        for (const MeshDraw& d : gatherFrame(engine).opaque)
            out.push_back(d.entity->name());
        return out;
    }

    Engine engine{{.echoLog = false}};
    std::shared_ptr<const Mesh> box = cube();
    Atmosphere* atmosphere = nullptr;
};

// One engine at a time: each case builds its own after the previous one is gone.

TEST(DetailGather, LeavesOutFoggedMeshesBeyondTheFogsEnd) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(DetailWorld&, MeshRenderer& far)> set;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"fog hides the far one", {}, {"Near", "Edge"}},
        {"without fog it shows",
         [](DetailWorld& t, MeshRenderer&) { t.atmosphere->fog = false; },
         {"Near", "Edge", "Far"}},
        {"a mesh out of the fog shows",
         [](DetailWorld&, MeshRenderer& far) { far.fog = false; },
         {"Near", "Edge", "Far"}},
        {"full detail draws it",
         [](DetailWorld& t, MeshRenderer&) { DetailSettings::of(t.engine).enabled = false; },
         {"Near", "Edge", "Far"}},
        {"the culling switched off draws it",
         [](DetailWorld& t, MeshRenderer&) { DetailSettings::of(t.engine).cullBeyondFog = false; },
         {"Near", "Edge", "Far"}},
    };
    for (const Case& c : cases) {
        DetailWorld fresh;
        fresh.renderer("Near", 500);
        fresh.renderer("Edge", 1000.5f);  // its nearest point is within the fog's end
        MeshRenderer& far = fresh.renderer("Far", 1010);
        if (c.set)
            c.set(fresh, far);
        EXPECT_EQ(fresh.gathered(), c.expected) << c.what;
    }
}

// The fog is judged where the mesh is this frame, and a mesh that left the fog gets a new look
// version, so a kept still picture is not shown without it.
TEST(DetailGather, AMeshThatFliesOutOfTheFogIsDrawnThatFrame) {
    DetailWorld world;
    MeshRenderer& far = world.renderer("Far", 1010);
    EXPECT_EQ(world.gathered(), std::vector<std::string>{});
    far.transform().setPosition(Vec3(0, 0, 500));
    const RenderFrame& frame = gatherFrame(world.engine);
    ASSERT_EQ(frame.opaque.size(), 1u);
    const std::uint64_t version = frame.opaque.front().version;
    far.transform().setPosition(Vec3(0, 0, 2000));
    EXPECT_TRUE(gatherFrame(world.engine).opaque.empty());
    far.transform().setPosition(Vec3(0, 0, 500));
    ASSERT_EQ(gatherFrame(world.engine).opaque.size(), 1u);
    EXPECT_NE(gatherFrame(world.engine).opaque.front().version, version)
        << "it moved while fogged: drawn again, not taken for the picture before";
}

TEST(DetailGather, ARenderersLevelMeshIsDrawnInPlaceOfItsMeshWhileTheRulesAreOn) {
    DetailWorld world;
    Engine& engine = world.engine;
    const std::shared_ptr<const Mesh>& box = world.box;
    LevelMeshBuilder builder(DetailKind::Props, 2);
    const Mesh& part = *box;
    builder.add(0, 0, part);
    builder.add(0, 1, part);
    const std::shared_ptr<const LevelMesh> levels = std::move(builder).build();
    MeshRenderer& r = world.renderer("Trees", 50);
    r.setLevels(levels);

    std::vector<MeshDraw> drawn = gatherFrame(engine).opaque;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mesh, levels->mesh);
    EXPECT_EQ(drawn[0].levels, levels);

    DetailSettings::of(engine).enabled = false;
    drawn = gatherFrame(engine).opaque;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mesh, box);
    EXPECT_EQ(drawn[0].levels, nullptr);
}

TEST(LevelMeshBuilder, PlacesEachTilesRunsAndBoundsAndDropsEmptyTilesOutsideAGrid) {
    const auto part = [](Vec3 at) {
        Mesh mesh;
        mesh.vertices = {{at, Vec3(0, 1, 0), Color{}},
                         {at + Vec3(2, 0, 0), Vec3(0, 1, 0), Color{}},
                         {at + Vec3(0, 0, 2), Vec3(0, 1, 0), Color{}}};
        mesh.indices = {0, 1, 2};
        return mesh;
    };
    LevelMeshBuilder builder(DetailKind::Props, 2);
    builder.add(0, 0, part(Vec3(0)));
    builder.add(0, 1, part(Vec3(0, 1, 0)));
    builder.add(2, 0, part(Vec3(10, 0, 0)));  // tile 1 stays empty
    const std::shared_ptr<const LevelMesh> levels = std::move(builder).build();
    ASSERT_EQ(levels->tiles.size(), 2u);
    const LevelTile& first = levels->tiles[0];
    EXPECT_EQ(first.low, Vec3(0));
    EXPECT_EQ(first.high, Vec3(2, 1, 2));
    ASSERT_EQ(first.body.size(), 2u);
    const Mesh& mesh = *levels->mesh;
    // Each run holds its own part: level 1 is the lifted triangle.
    EXPECT_EQ(mesh.vertices[mesh.indices[first.body[1].first]].position, Vec3(0, 1, 0));
    EXPECT_EQ(levels->tiles[1].body[0].count, 3u);
    EXPECT_EQ(levels->tiles[1].body[1].count, 0u);
    EXPECT_EQ(mesh.triangleCount(), 3u);
}

}  // namespace
}  // namespace eyrie
