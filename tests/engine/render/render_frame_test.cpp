/*
 * Builds small headless worlds and checks what gatherFrame turns them into: the camera and its
 * view, opaque and transparent mesh draws, sun, sky, particles and trail strips. Most tests place
 * entities through the fixture's helpers, gather, and compare the frame with the components it
 * came from, often gathering again after a change without running an engine frame, because changes
 * must show at once. Later tests feed gathered frames to StillCache and watch the RenderWorld,
 * which keeps renderers and their placements between gathers. A camera must exist before anything
 * is gathered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/render.h"
#include "engine/render/still_cache.h"
#include "engine/ui.h"

namespace eyrie {
namespace {

// A cube of side 2 around the origin (only its corners matter for gathering).
std::shared_ptr<const Mesh> cube(float half = 1) {
    // The three low bits of i choose the signs of x, y and z, so i = 5 gives (+half, -half,
    // +half). The bounding radius is half * sqrt(3), about 1.73 for the default, and the culling
    // tests build their distances on it.
    Mesh mesh;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1 ? half : -half), (i & 2 ? half : -half), (i & 4 ? half : -half));
        mesh.vertices.push_back({corner, Vec3(0, 1, 0), Color{}});
    }
    mesh.indices = {0, 1, 2, 1, 3, 2};
    return std::make_shared<const Mesh>(std::move(mesh));
}

// Holds one engine with an empty loaded scene and a 1280 by 720 screen. The 16:9 shape and the 720
// pixels of height enter the numbers of the culling tests, so changing the size here moves their
// limits.
class GatherTest : public ::testing::Test {
  protected:
    GatherTest() {
        engine.registerScene("World", [](Engine&, auto&, auto&) { return true; });
        engine.loadSceneNow("World");
        engine.setScreenSize({1280, 720});
    }

    // A camera left unturned looks along +Z, which is why the tests put what should be seen at
    // positive z.
    Camera& camera(const std::string& name, std::int32_t depth, const Vec3& position = Vec3(0)) {
        Entity& e = engine.createEntity(name);
        e.transform().setPosition(position);
        Camera& c = e.add<Camera>();
        c.depth = depth;
        return c;
    }

    // The set callback runs last, after the component has been added and given the box, so it can
    // take the mesh away again, disable the renderer or deactivate its entity.
    MeshRenderer& renderer(const std::string& name, const Vec3& position,
                           const std::function<void(MeshRenderer&)>& set = {}) {
        Entity& e = engine.createEntity(name);
        e.transform().setPosition(position);
        MeshRenderer& r = e.add<MeshRenderer>();
        r.setMesh(box);
        if (set)
            set(r);
        return r;
    }

    // Keeps the order of the draws, so comparing the result with a list checks the sorting as well
    // as the selection.
    static std::vector<std::string> names(const std::vector<MeshDraw>& draws) {
        std::vector<std::string> out;
        out.reserve(draws.size());
        for (const MeshDraw& d : draws)
            out.push_back(d.entity->name());
        return out;
    }

    Engine engine{{.echoLog = false}};
    std::shared_ptr<const Mesh> box = cube();
};

// One engine at a time: each case builds its own after the previous one is gone.
TEST(DrawingCamera, IsTheEnabledActiveCameraWithTheHighestDepth) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> depths;
        std::function<void(std::vector<Camera*>&)> change;
        // An index into depths, which is also the order of creation; nullopt means that no camera
        // should draw.
        std::optional<std::size_t> expected;
    };
    // With {0, 5, 2} the winner is index 1, neither the first nor the last created, so order alone
    // cannot give the answer. In {3, 3} the depths tie and the later camera, index 1, is taken.
    const std::vector<Case> cases = {
        {"highest depth wins over order", {5, 0}, {}, 0},
        {"highest depth wins", {0, 5, 2}, {}, 1},
        {"a tie goes to the later one", {3, 3}, {}, 1},
        {"a disabled camera does not draw", {0, 5}, [](auto& c) { c[1]->setEnabled(false); }, 0},
        {"a camera on an inactive entity does not draw",
         {0, 5},
         [](auto& c) { c[1]->entity().setActive(false); },
         0},
        {"a destroyed camera does not draw",
         {0, 5},
         [](auto& c) { c[1]->engine().destroy(c[1]->entity()); },
         0},
        {"no enabled camera: none", {1}, [](auto& c) { c[0]->setEnabled(false); }, std::nullopt},
        {"no camera: none", {}, {}, std::nullopt},
    };
    for (const Case& test : cases) {
        Engine local{{.echoLog = false}};
        local.registerScene("World", [](Engine&, auto&, auto&) { return true; });
        local.loadSceneNow("World");
        std::vector<Camera*> cameras;
        for (std::int32_t depth : test.depths) {
            cameras.push_back(&local.createEntity("Camera").add<Camera>());
            cameras.back()->depth = depth;
        }
        // No engine frame runs between the change and the check, so a camera whose entity was just
        // destroyed has to be passed over already, before the frame's end removes it.
        if (test.change)
            test.change(cameras);
        // Compared by address only. In the destroyed case the expected index is 0, so the pointer
        // to the destroyed camera is not used after the change.
        const Camera* expected = test.expected ? cameras[*test.expected] : nullptr;
        EXPECT_EQ(drawingCamera(local), expected) << test.what;
        // gatherFrame has to settle on the same camera as drawingCamera, including none at all.
        const RenderFrame frame = gatherFrame(local);
        EXPECT_EQ(frame.camera, expected) << test.what;
    }
}

TEST_F(GatherTest, WithoutACameraNothingIsGathered) {
    // The rock would be in view of an unturned camera at the origin, so the empty list comes from
    // the missing camera and not from culling.
    renderer("Rock", Vec3(0, 0, 10));
    const RenderFrame frame = gatherFrame(engine);
    EXPECT_EQ(frame.camera, nullptr);
    EXPECT_TRUE(frame.opaque.empty());
}

TEST_F(GatherTest, TakesTheCameraViewAndClearColour) {
    Camera& c = camera("Camera", 0, Vec3(1, 2, 3));
    c.fieldOfView = 45;
    c.clearColour = {0.1f, 0.2f, 0.3f, 1};
    c.transform().setEuler(Vec3(10, 20, 0));
    const RenderFrame frame = gatherFrame(engine);
    EXPECT_EQ(frame.view.position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(frame.view.fieldOfViewDegrees, 45);
    EXPECT_EQ(frame.clearColour, c.clearColour);
    // No Atmosphere exists in this world, so both sky and fog are off and the clear colour is what
    // remains as background.
    EXPECT_FALSE(frame.sky.sky);
    EXPECT_FALSE(frame.sky.fog);
}

// Every renderer stands at the same spot in full view, so each one missing from the result is
// missing for the reason in its name.
TEST_F(GatherTest, LeavesOutDisabledInactiveAndMeshlessRenderers) {
    camera("Camera", 0);
    renderer("Shown", Vec3(0, 0, 10));
    renderer("Disabled", Vec3(0, 0, 10), [](MeshRenderer& r) { r.setEnabled(false); });
    renderer("Inactive", Vec3(0, 0, 10), [](MeshRenderer& r) { r.entity().setActive(false); });
    renderer("NoMesh", Vec3(0, 0, 10), [](MeshRenderer& r) { r.setMesh(nullptr); });
    renderer("UnknownName", Vec3(0, 0, 10), [](MeshRenderer& r) {
        r.setMesh(nullptr);
        // A name the library does not know leaves the renderer without a mesh; it is skipped like
        // one that never had any, and the rest of the frame is still gathered.
        r.mesh.name = "NotInTheLibrary";
    });
    Entity& parent = engine.createEntity("Parent");
    renderer("UnderInactiveParent", Vec3(0, 0, 10)).entity().setParent(&parent);
    // The child itself stays active; it is left out because activity is inherited from the parent.
    parent.setActive(false);
    const RenderFrame frame = gatherFrame(engine);
    EXPECT_EQ(names(frame.opaque), std::vector<std::string>{"Shown"});
    EXPECT_TRUE(frame.transparent.empty());
}

TEST_F(GatherTest, FindsNamedMeshesInTheLibrary) {
    camera("Camera", 0);
    MeshLibrary::of(engine).add(engine, "Rock", Mesh(*box));
    renderer("Named", Vec3(0, 0, 10), [](MeshRenderer& r) {
        // The helper has already given the renderer the box, so it is cleared here to make the
        // library name the only source of a mesh.
        r.setMesh(nullptr);
        r.mesh.name = "Rock";
    });
    const RenderFrame frame = gatherFrame(engine);
    ASSERT_EQ(frame.opaque.size(), 1u);
    // Compares the mesh pointers, so the draw must share the library's own mesh and not hold an
    // equal copy.
    EXPECT_EQ(frame.opaque[0].mesh, MeshLibrary::of(engine).find("Rock"));
}

TEST_F(GatherTest, TransparentMeshesComeFarthestFirstAfterTheOpaqueOnes) {
    camera("Camera", 0);
    const auto transparent = [](MeshRenderer& r) { r.material.transparent = true; };
    // Created near, far, middle, so neither creation order nor its reverse matches the expected
    // farthest-first order. Blending needs that order, since each transparent surface is laid over
    // what is already behind it.
    renderer("Near", Vec3(0, 0, 10), transparent);
    renderer("Far", Vec3(0, 0, 60), transparent);
    renderer("Middle", Vec3(2, 0, 30), transparent);
    renderer("Solid", Vec3(0, 0, 40));
    const RenderFrame frame = gatherFrame(engine);
    EXPECT_EQ(names(frame.transparent), (std::vector<std::string>{"Far", "Middle", "Near"}));
    EXPECT_EQ(names(frame.opaque), std::vector<std::string>{"Solid"});
    // The distance is the straight line from the camera, sqrt(2² + 30²) = 30.07, and not the depth
    // of 30 along the view; the tolerance is tight enough to tell them apart.
    EXPECT_NEAR(frame.transparent[1].distance, glm::length(Vec3(2, 0, 30)), 1e-3);
    for (const MeshDraw& d : frame.transparent)
        EXPECT_TRUE(d.transparent);
}

TEST_F(GatherTest, CullsMeshesOutsideTheViewBySphere) {
    // At z = 20 the view reaches 20 * tan(30°) = 11.5 up and 20.5 sideways. The cube at x = -21
    // has its centre just outside, but its sphere of radius 1.73 crosses the edge, as does the one
    // at y = 12.5. Scaled by 15 the radius is 26, so the cube 20 behind the camera reaches z = 6.
    // At 501 the sphere still touches the far plane at 500; at 520 it does not.
    Camera& c = camera("Camera", 0);
    c.fieldOfView = 60;
    c.farClipPlane = 500;
    struct Case {
        const char* what;
        Vec3 position;
        float scale;
        bool drawn;
    };
    // A cube of half side 1 has a bounding radius of sqrt(3); the horizontal half angle at 16:9 is ~45.8°.
    const std::vector<Case> cases = {
        {"in front", {0, 0, 20}, 1, true},
        {"behind", {0, 0, -20}, 1, false},
        {"behind but big enough to reach the near plane", {0, 0, -20}, 15, true},
        {"beyond the far plane", {0, 0, 520}, 1, false},
        {"straddling the far plane", {0, 0, 501}, 1, true},
        {"far left", {-60, 0, 20}, 1, false},
        {"just inside the left edge", {-21, 0, 20}, 1, true},
        {"above the top edge", {0, 20, 20}, 1, false},
        {"poking in past the top edge", {0, 12.5f, 20}, 1, true},
    };
    // All cases share one scene and one gather: each mesh is judged by itself, so the others do
    // not affect its result.
    for (const Case& test : cases) {
        MeshRenderer& r = renderer(test.what, test.position);
        r.transform().setLocalScale(Vec3(test.scale));
    }
    const RenderFrame frame = gatherFrame(engine);
    const std::vector<std::string> drawn = names(frame.opaque);
    // Looks each case up by name, which keeps the test independent of the order of the opaque
    // draws.
    for (const Case& test : cases) {
        const bool found = std::find(drawn.begin(), drawn.end(), test.what) != drawn.end();
        EXPECT_EQ(found, test.drawn) << test.what;
    }
}

TEST_F(GatherTest, MeshesSmallerThanAPixelOnScreenAreLeftOut) {
    Camera& c = camera("Camera", 0);
    c.fieldOfView = 60;
    // Far enough to hold the 2,300 m cases, so that only the size on screen can leave them out.
    c.farClipPlane = 5000;
    // At 720 pixels high a pixel spans 2 tan(30°) / 720 of the distance: a cube of bounding radius
    // sqrt(3) spans one pixel about 2,160 m out, a hundredth of it about 21.6 m out.
    struct Case {
        const char* what;
        float distance, scale, screenHeight;
        bool drawn;
    };
    // A pixel covers 3.21 m at 2,000 m and 3.69 m at 2,300 m, while the sphere is 3.46 m across:
    // 1.08 pixels, then 0.94. At scale 0.01 and 30 m the sphere covers 0.72 pixels on 720 lines
    // and 2.16 on 2,160. Doubling the cube at 2,300 m gives 1.88.
    const std::vector<Case> cases = {
        {"just over a pixel across", 2000, 1, 720, true},
        {"under a pixel across", 2300, 1, 720, false},
        {"a tiny one near", 10, 0.01f, 720, true},
        {"a tiny one farther", 30, 0.01f, 720, false},
        {"the same on a screen three times as tall", 30, 0.01f, 2160, true},
        {"scaled up to be seen again", 2300, 2, 720, true},
    };
    for (const Case& test : cases) {
        // The width follows the height at 16:9, so the shape of the view stays the same and only
        // the pixel density changes.
        engine.setScreenSize({test.screenHeight * 16 / 9, test.screenHeight});
        MeshRenderer& r = renderer(test.what, Vec3(0, 0, test.distance));
        r.transform().setLocalScale(Vec3(test.scale));
        EXPECT_EQ(gatherFrame(engine).opaque.size(), test.drawn ? 1u : 0u) << test.what;
        // Takes this case's mesh out again, so that the next count of 0 or 1 speaks for the next
        // mesh alone.
        r.entity().setActive(false);
    }
}

TEST_F(GatherTest, CullingFollowsTheCameraTurn) {
    Camera& c = camera("Camera", 0);
    // Straight to the right of the camera, 90 degrees off its view direction, so it is out of
    // sight until the camera turns.
    renderer("East", Vec3(30, 0, 0));
    EXPECT_TRUE(gatherFrame(engine).opaque.empty());
    c.transform().setEuler(Vec3(0, 90, 0));  // positive yaw turns right, toward +X
    EXPECT_EQ(gatherFrame(engine).opaque.size(), 1u);
}

TEST_F(GatherTest, DrawCarriesTintShadingFogAndTheWorldMatrix) {
    camera("Camera", 0);
    Entity& parent = engine.createEntity("Parent");
    parent.transform().setPosition(Vec3(0, 0, 20));
    parent.transform().setLocalScale(Vec3(2));
    MeshRenderer& r = renderer("Child", Vec3(0), [](MeshRenderer& m) {
        m.material.SetColor("_Color", {0.5f, 1, 1, 1});
        m.material.SetColor("_TintColor", {1, 0.5f, 1, 0.25f});
        m.material.shading = "water";
        m.fog = false;
    });
    // Attached before the local position and angles are set, so those values are relative to the
    // parent, which is moved to z = 20 and scaled by 2.
    r.entity().setParent(&parent, false);
    r.transform().setLocalPosition(Vec3(1, 0, 0));
    r.transform().setLocalEuler(Vec3(0, 90, 0));
    const RenderFrame frame = gatherFrame(engine);
    // The draw is in the opaque list although its tint has an alpha of 0.25 and its shading is
    // water: material.transparent decides the list, and it was not set here.
    ASSERT_EQ(frame.opaque.size(), 1u);
    const MeshDraw& d = frame.opaque[0];
    // The tint is the product of the two colours channel by channel: 0.5 * 1, 1 * 0.5, 1 * 1 and 1
    // * 0.25.
    EXPECT_EQ(d.tint, (Color{0.5f, 0.5f, 1, 0.25f}));
    EXPECT_EQ(d.shading, Shading::Water);
    EXPECT_FALSE(d.fog);
    EXPECT_EQ(d.entity, &r.entity());
    // The mesh's +Z corner lands where the world transform puts it: rotated to +X, scaled by 2.
    const Vec3 corner = Vec3(d.model * Vec4(0, 0, 1, 1));
    // The entity sits at (0, 0, 20) + 2 * (1, 0, 0) = (2, 0, 20), and the turned, scaled corner
    // adds (2, 0, 0), giving (4, 0, 20). Checking against the transform and against plain numbers
    // catches an error that the draw and the transform might share.
    const Vec3 expected = r.transform().transformPoint(Vec3(0, 0, 1));
    EXPECT_NEAR(glm::distance(corner, expected), 0, 1e-4);
    EXPECT_NEAR(glm::distance(corner, Vec3(4, 0, 20)), 0, 1e-4);
}

TEST_F(GatherTest, TakesTheFirstActiveSunAndAtmosphere) {
    camera("Camera", 0);
    // Created first but inactive, so being first is not enough. The three suns have intensities 9,
    // 0.7 and 3, and the value found in the frame tells which one was taken.
    Entity& off = engine.createEntity("OffSun");
    off.add<SunLight>().intensity = 9;
    off.setActive(false);
    Entity& sun = engine.createEntity("Sun");
    sun.transform().setEuler(Vec3(90, 0, 0));  // pitched down: light travels along -Y
    SunLight& light = sun.add<SunLight>();
    light.intensity = 0.7f;
    light.colour = {1, 0.9f, 0.8f, 1};
    engine.createEntity("SecondSun").add<SunLight>().intensity = 3;
    Entity& sky = engine.createEntity("Sky");
    Atmosphere& atmosphere = sky.add<Atmosphere>();
    atmosphere.fogStart = 100;
    atmosphere.fogEnd = 900;
    const RenderFrame frame = gatherFrame(engine);
    EXPECT_NEAR(glm::distance(frame.sun.direction, Vec3(0, -1, 0)), 0, 1e-4);
    EXPECT_FLOAT_EQ(frame.sun.intensity, 0.7f);
    EXPECT_EQ(frame.sun.colour, light.colour);
    EXPECT_EQ(frame.sun.ambient, light.ambient);
    EXPECT_TRUE(frame.sky.sky);
    EXPECT_TRUE(frame.sky.fog);
    EXPECT_EQ(frame.sky.top, atmosphere.skyTop);
    EXPECT_EQ(frame.sky.horizon, atmosphere.skyHorizon);
    EXPECT_EQ(frame.sky.fogColour, atmosphere.fogColour);
    EXPECT_FLOAT_EQ(frame.sky.fogStart, 100);
    EXPECT_FLOAT_EQ(frame.sky.fogEnd, 900);

    // Fog can be switched off while the sky stays; disabling the whole component, further down,
    // takes the sky away too. Both show at the next gather.
    atmosphere.fog = false;
    EXPECT_FALSE(gatherFrame(engine).sky.fog);
    atmosphere.setEnabled(false);
    EXPECT_FALSE(gatherFrame(engine).sky.sky);
}

// Under water the sky and fog are the water's, with its tint over them, whether or not the sky above
// has fog; the short fog leaves the far world out. Back above, the sky is the sky again.
TEST_F(GatherTest, UnderWaterTheSkyAndFogAreTheWaters) {
    camera("Camera", 0);
    Atmosphere& atmosphere = engine.createEntity("Sky").add<Atmosphere>();
    // With the sky's own fog off, any fog in the underwater frame can only have come from the
    // water.
    atmosphere.fog = false;
    atmosphere.waterColour = {0, 0.3f, 0.4f, 1};
    atmosphere.waterFogStart = 2;
    atmosphere.waterFogEnd = 50;
    atmosphere.waterTint = {0, 0.2f, 0.5f, 0.4f};
    // Both are in view of the camera, and the water's fog ends at 50, between them: Near at 20 is
    // inside it and Far at 200 lies wholly beyond.
    renderer("Near", Vec3(0, 0, 20));
    renderer("Far", Vec3(0, 0, 200));

    atmosphere.underWater = true;
    RenderFrame frame = gatherFrame(engine);
    EXPECT_EQ(frame.sky.top, atmosphere.waterColour);
    EXPECT_EQ(frame.sky.horizon, atmosphere.waterColour);
    EXPECT_TRUE(frame.sky.fog);
    EXPECT_EQ(frame.sky.fogColour, atmosphere.waterColour);
    EXPECT_FLOAT_EQ(frame.sky.fogStart, 2);
    EXPECT_FLOAT_EQ(frame.sky.fogEnd, 50);
    EXPECT_EQ(frame.sky.veil, atmosphere.waterTint);
    EXPECT_EQ(names(frame.opaque), std::vector<std::string>{"Near"});

    // The same frame object is filled again, so the water's colours, fog and veil must all be
    // replaced. A veil alpha of 0 means no tint is left, and with the fog gone Far is drawn again.
    atmosphere.underWater = false;
    frame = gatherFrame(engine);
    EXPECT_EQ(frame.sky.top, atmosphere.skyTop);
    EXPECT_EQ(frame.sky.horizon, atmosphere.skyHorizon);
    EXPECT_FALSE(frame.sky.fog);
    EXPECT_FLOAT_EQ(frame.sky.veil.a, 0);
    EXPECT_EQ(names(frame.opaque), (std::vector<std::string>{"Near", "Far"}));
}

TEST(AtmosphereContent, WaterFogThatEndsBeforeItStartsIsAProblem) {
    Atmosphere atmosphere;
    std::vector<std::string> problems;
    // The defaults must pass on their own. As checkContent adds to the list it is given, the empty
    // result here also lets the count of 1 below belong to the second call.
    atmosphere.checkContent(problems);
    EXPECT_TRUE(problems.empty());
    atmosphere.waterFogStart = 30;
    atmosphere.waterFogEnd = 20;
    atmosphere.checkContent(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "waterFogEnd (20) must be greater than waterFogStart (30)");
}

TEST_F(GatherTest, GathersParticlesAndTrailsInWorldSpace) {
    installAnimation(engine);
    camera("Camera", 0);
    Entity& burstEntity = engine.createEntity("Burst");
    burstEntity.transform().setPosition(Vec3(3, 4, 5));
    ParticleBurst& burst = burstEntity.add<ParticleBurst>();
    burst.count = 6;
    burst.startColour = {1, 0, 0, 1};
    // Keeps the burst's entity from being destroyed when it finishes, since its particles are read
    // again after the gather.
    burst.destroyWhenDone = false;
    burst.Play();
    Entity& trailEntity = engine.createEntity("Trail");
    TrailRenderer& trail = trailEntity.add<TrailRenderer>();
    trail.startWidth = 2;
    trail.endWidth = 0;
    // Much longer than the few frames run here, so no trail point grows old enough to be dropped
    // and the first stays at z = 10.
    trail.time = 10;
    // Each frame leaves a point where the entity stands, so the trail runs from z = 10 to z = 13,
    // oldest point first.
    for (int i = 0; i < 4; ++i) {
        trailEntity.transform().setPosition(Vec3(0, 0, 10 + i));
        engine.frame();
    }
    Entity& lone = engine.createEntity("LoneTrail");
    lone.add<TrailRenderer>();
    engine.frame();  // one point only: no strip

    const RenderFrame frame = gatherFrame(engine);
    ASSERT_EQ(frame.particles.size(), burst.particles().size());
    for (std::size_t i = 0; i < frame.particles.size(); ++i) {
        // The frame lists the particles in the burst's own order, so index i means the same
        // particle on both sides. worldPosition is applied because the frame holds world
        // positions.
        const Particle& p = burst.particles()[i];
        EXPECT_NEAR(glm::distance(frame.particles[i].position, burst.worldPosition(p)), 0, 1e-5);
        EXPECT_FLOAT_EQ(frame.particles[i].size, p.size);
        EXPECT_EQ(frame.particles[i].colour, p.colour);
    }
    // Only the moving trail gives a strip; the lone one has a single point and must not leave an
    // empty entry.
    ASSERT_EQ(frame.trails.size(), 1u);
    const TrailStrip& strip = frame.trails[0];
    ASSERT_EQ(strip.points.size(), trail.points().size());
    // Widths and colours run parallel to the points, one of each for every point.
    ASSERT_EQ(strip.widths.size(), strip.points.size());
    ASSERT_EQ(strip.colours.size(), strip.points.size());
    EXPECT_EQ(strip.points.front(), Vec3(0, 0, 10));
    EXPECT_GT(strip.widths.back(), strip.widths.front());  // the newest point is the widest
    EXPECT_FLOAT_EQ(strip.widths.back(), trail.widthAt(trail.points().back()));

    // The particles and trail points already made still exist, but a disabled component gives
    // nothing to the frame, starting with the next gather.
    burst.setEnabled(false);
    trail.setEnabled(false);
    const RenderFrame off = gatherFrame(engine);
    EXPECT_TRUE(off.particles.empty());
    EXPECT_TRUE(off.trails.empty());
}

// A frame kept from frame to frame reuses its strips (and keeps spares for trails not drawn yet):
// whatever it reused, each frame's strips are exactly the drawable trails' points, in the order the
// trails joined.
TEST_F(GatherTest, AKeptFrameShowsEachFramesTrailsWhileTheyComeAndGo) {
    installAnimation(engine);
    camera("Camera", 0);
    std::vector<TrailRenderer*> trails;
    std::vector<Entity*> entities;
    for (int i = 0; i < 3; ++i) {
        Entity& e = engine.createEntity("Trail" + std::to_string(i));
        TrailRenderer& trail = e.add<TrailRenderer>();
        // Longer than all the flying below, so points leave a trail only when the test clears it.
        trail.time = 100;
        trails.push_back(&trail);
        entities.push_back(&e);
    }
    // Trail i moves i + 1 units a frame, so the three soon have different points and a strip
    // filled from the wrong trail fails the comparison.
    auto fly = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            for (std::size_t i = 0; i < entities.size(); ++i)
                entities[i]->transform().translate(Vec3(0, 0, float(i + 1)));
            engine.frame();
        }
    };
    // The order the test expects the strips in. It is kept by hand and must be changed whenever a
    // trail leaves and joins again.
    std::vector<TrailRenderer*> joined = trails;
    // Passed to every gather below without being reset, so leftovers of an earlier frame would
    // show up as extra strips or points.
    RenderFrame kept;
    auto expectStrips = [&](const char* when) {
        gatherFrame(engine, kept);
        std::vector<const TrailRenderer*> drawn;
        for (const TrailRenderer* t : joined) {
            // A strip needs at least two points to have any length, so shorter trails are expected
            // to leave no entry.
            if (t->enabled() && t->points().size() >= 2)
                drawn.push_back(t);
        }
        // A failed ASSERT here returns from the lambda only, which keeps the indexing below within
        // bounds while the test goes on to its next stage.
        ASSERT_EQ(kept.trails.size(), drawn.size()) << when;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const TrailStrip& strip = kept.trails[i];
            ASSERT_EQ(strip.points.size(), drawn[i]->points().size()) << when << ", strip " << i;
            ASSERT_EQ(strip.widths.size(), strip.points.size()) << when;
            ASSERT_EQ(strip.colours.size(), strip.points.size()) << when;
            for (std::size_t p = 0; p < strip.points.size(); ++p)
                EXPECT_EQ(strip.points[p], drawn[i]->points()[p].position) << when << ", strip " << i;
        }
    };
    fly(1);
    expectStrips("one point each: nothing drawn");
    fly(100);  // longer than a strip's first room
    expectStrips("all three, long");
    // Only the third trail is left, so its strip moves from index 2 to index 0, into a place that
    // held another trail's points a frame ago.
    trails[0]->setEnabled(false);
    trails[1]->Clear();
    expectStrips("the first gone, the second emptied");
    fly(3);
    trails[0]->setEnabled(true);
    // Enabling the first trail again makes it join anew behind the others, so the expected order
    // is second, third, first and not the order of creation.
    joined = {trails[1], trails[2], trails[0]};
    fly(2);
    expectStrips("the second short again, the first back");
}

TEST_F(GatherTest, FrameTimeIsTheScaledGameTime) {
    camera("Camera", 0);
    engine.runFrames(30);
    EXPECT_DOUBLE_EQ(gatherFrame(engine).time, engine.clock().time());
    // Shows that time has really passed; otherwise the equality above would also hold with both
    // sides at zero.
    EXPECT_GT(engine.clock().time(), 0.4);
}

TEST_F(GatherTest, TransparentMeshesFadedToNothingAreLeftOutButWaterAndOpaqueOnesStay) {
    camera("Camera", 0);
    auto faded = [](bool transparent, const char* shading) {
        // Captures by copy, because the returned callback outlives the parameters of faded.
        return [=](MeshRenderer& r) {
            r.material.transparent = transparent;
            r.material.shading = shading;
            r.material.SetColor("_TintColor", {1, 1, 1, 0});
        };
    };
    renderer("Fence", Vec3(0, 0, 10), faded(true, "unlit"));
    renderer("Glass", Vec3(0, 0, 11), faded(true, "lit"));
    renderer("Sea", Vec3(0, 0, 12), faded(true, "water"));  // its rim and glints still show
    renderer("Rock", Vec3(0, 0, 13), faded(false, "lit"));  // opaque: alpha is not blended
    MeshRenderer& faint = renderer("Faint", Vec3(0, 0, 14), faded(true, "unlit"));
    // Replaces the alpha of 0 that faded has just set. At 0.01 the mesh is barely visible but
    // still drawn: only a fade to nothing leaves it out.
    faint.material.SetColor("_TintColor", {1, 1, 1, 0.01f});
    const RenderFrame frame = gatherFrame(engine);
    // Faint at 14 comes before Sea at 12, farthest first.
    EXPECT_EQ(names(frame.transparent), (std::vector<std::string>{"Faint", "Sea"}));
    EXPECT_EQ(names(frame.opaque), std::vector<std::string>{"Rock"});
}

// A still world's picture is kept and shown again; the least change (a move, a tint, the game's time,
// the camera, a particle, the picture's size) draws it afresh. Setting a value to what it was is no
// change. "Unchanged" comes from the render world's look versions, so this is their test too.
TEST_F(GatherTest, AStillWorldIsReusedFromItsSecondRepeatAndAnyChangeDrawsItAfresh) {
    using Step = StillCache::Step;
    Camera& cam = camera("Camera", 0);
    MeshRenderer& rock = renderer("Rock", Vec3(0, 0, 10));
    Entity& holder = engine.createEntity("Holder");
    MeshRenderer& pebble = renderer("Pebble", Vec3(2, 0, 12));
    // Attached with its world position kept, so the pebble stays in view and a later move of the
    // holder changes its placement without touching its own transform.
    pebble.entity().setParent(&holder, true);
    StillCache still;
    RenderFrame frame;
    // Gathers into the same frame each time and asks the cache what to do with it. A kept or
    // reused picture must also be reported as whole, and only a plain Draw may be otherwise.
    auto next = [&](int height = 32) {
        gatherFrame(engine, frame);
        const StillCache::Plan& plan = still.next(frame, 64, height, 0, false, true);
        EXPECT_TRUE(plan.step == Step::Draw || plan.whole);
        return plan.step;
    };
    // The first sight of a world is just drawn, the first repeat is drawn and kept, and from the
    // second repeat the kept picture is shown. A world that changes every frame therefore never
    // pays for keeping one.
    EXPECT_EQ(next(), Step::Draw);
    EXPECT_EQ(next(), Step::DrawAndKeep);
    EXPECT_EQ(next(), Step::Reuse);
    EXPECT_EQ(next(), Step::Reuse);

    struct Change {
        const char* what;
        std::function<void()> make;
        // False for a change that sets the value already there; the cache must then go straight on
        // with Reuse.
        bool draws;
    };
    // The changes add up in one world and their order matters: the second repeats the first's
    // position exactly, and each starts from the picture kept after the one before.
    const std::vector<Change> changes = {
        {"the rock moves a hair", [&] { rock.transform().setPosition(Vec3(0, 0, 10.0001f)); }, true},
        {"the rock is put where it already is", [&] { rock.transform().setPosition(Vec3(0, 0, 10.0001f)); },
         false},
        {"the pebble's parent moves", [&] { holder.transform().setPosition(Vec3(0, 0.5f, 0)); }, true},
        {"its tint",
         [&] {
             // Written straight into the material, with no call on the renderer, so the gather has
             // to notice the new tint by itself.
             rock.material.SetColor("_Color", {0.9f, 1, 1, 1});
         },
         true},
        {"the camera turns", [&] { cam.transform().setEuler(Vec3(0, 0.01f, 0)); }, true},
        {"a mesh appears", [&] { renderer("Shard", Vec3(1, 0, 12)); }, true},
        {"a mesh is hidden", [&] { pebble.setEnabled(false); }, true},
        {"the game's time runs", [&] { engine.frame(); }, true},
    };
    for (const Change& change : changes) {
        change.make();
        // After a real change the full sequence is expected again: Draw, DrawAndKeep, then Reuse.
        if (change.draws) {
            EXPECT_EQ(next(), Step::Draw) << change.what;
            EXPECT_EQ(next(), Step::DrawAndKeep) << change.what;
        }
        EXPECT_EQ(next(), Step::Reuse) << change.what;
    }
    // The world is unchanged, but a picture 32 high cannot serve for one 48 high, so the count of
    // repeats starts over.
    EXPECT_EQ(next(48), Step::Draw) << "another size";
    EXPECT_EQ(next(48), Step::DrawAndKeep);
    // Forgetting drops the picture but not the knowledge that the world is still, so the next step
    // is DrawAndKeep and not a plain Draw first.
    still.forget();
    EXPECT_EQ(next(48), Step::DrawAndKeep) << "forgotten: kept anew";
}

// ---- the render world: who is in it and what it keeps between frames

// Renderers join as they activate and leave as they deactivate, are disabled or destroyed (hidden
// from the frame at once, though they leave only at the frame's end), and come back in.
TEST_F(GatherTest, RenderersJoinAndLeaveTheRenderWorldWithTheirLifecycle) {
    camera("Camera", 0);
    const RenderWorld& world = RenderWorld::of(engine);
    MeshRenderer& a = renderer("A", Vec3(0, 0, 10));
    MeshRenderer& b = renderer("B", Vec3(0, 0, 12));
    MeshRenderer& c = renderer("C", Vec3(0, 0, 14));
    EXPECT_EQ(world.rendererCount(), 3u);
    struct Step {
        const char* what;
        std::function<void()> make;
        std::size_t count;
        std::vector<std::string> drawn;
    };
    // Each step builds on the ones before. When C is destroyed the count stays at 2 while only B
    // is drawn, because C remains a member until the frame's end. B and later A come back ahead of
    // renderers that stayed, so the draws do not follow the order of joining.
    const std::vector<Step> steps = {
        {"B disabled", [&] { b.setEnabled(false); }, 2, {"A", "C"}},
        {"A's entity deactivated", [&] { a.entity().setActive(false); }, 1, {"C"}},
        {"B enabled again", [&] { b.setEnabled(true); }, 2, {"B", "C"}},
        {"C destroyed: hidden at once", [&] { engine.destroy(c.entity()); }, 2, {"B"}},
        {"the frame's end removes it", [&] { engine.frame(); }, 1, {"B"}},
        {"A back", [&] { a.entity().setActive(true); }, 2, {"A", "B"}},
    };
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(world.rendererCount(), step.count) << step.what;
        EXPECT_EQ(names(gatherFrame(engine).opaque), step.drawn) << step.what;
    }
}

// A cached placement must follow every change up the transform chain, also deeper than the stamp
// keeps, and a replaced named mesh is drawn at once.
TEST_F(GatherTest, KeptPlacementsFollowParentsDeepChainsAndReplacedMeshes) {
    camera("Camera", 0);
    // Nine links, each the child of the one before and all at the origin, so a renderer below them
    // starts at its own local position. Near hangs under the second link, Deep under the ninth.
    std::vector<Entity*> chain{&engine.createEntity("Link0")};
    for (int i = 1; i < 9; ++i)
        chain.push_back(&engine.createEntity("Link" + std::to_string(i), chain.back()));
    MeshLibrary::of(engine).add(engine, "Rock", Mesh(*box));
    MeshRenderer& near = renderer("Near", Vec3(0, 0, 10), [](MeshRenderer& r) {
        r.setMesh(nullptr);
        r.mesh.name = "Rock";
    });
    near.entity().setParent(chain[1], false);
    MeshRenderer& deep = renderer("Deep", Vec3(0, 0, 10));
    deep.entity().setParent(chain.back(), false);
    // Reads the translation column of the draw's matrix, which is the placement the renderer would
    // really be drawn with. The result for a name not found, -999, equals none of the expected
    // positions, so a mesh that was left out fails the check as well.
    auto positionOf = [&](const char* name) {
        RenderFrame frame;
        gatherFrame(engine, frame);
        for (const MeshDraw& d : frame.opaque) {
            if (d.entity->name() == name)
                return Vec3(d.model[3]);
        }
        return Vec3(-999);
    };
    EXPECT_EQ(positionOf("Near"), Vec3(0, 0, 10));
    chain[0]->transform().setPosition(Vec3(1, 0, 0));
    EXPECT_EQ(positionOf("Near"), Vec3(1, 0, 10)) << "the root of its chain moved";
    EXPECT_EQ(positionOf("Deep"), Vec3(1, 0, 10)) << "nine links deep";
    // A second move of the same root: the placement must be seen as out of date again after it was
    // worked out anew for the first move.
    chain[0]->transform().setPosition(Vec3(2, 0, 0));
    EXPECT_EQ(positionOf("Deep"), Vec3(2, 0, 10)) << "nine links deep, again";
    // The world position is kept, so Near stays at (2, 0, 10) under the root. Had it still
    // followed its old parent, the move to y = 5 would have carried it along.
    near.entity().setParent(chain[0], true);
    chain[1]->transform().setPosition(Vec3(0, 5, 0));
    EXPECT_EQ(positionOf("Near"), Vec3(2, 0, 10)) << "re-parented: its old parent no longer moves it";

    Mesh bigger = Mesh(*cube(2));
    // Adding under a name already in use replaces the mesh. The renderer refers to it by name, so
    // the next gather must pick up both the new mesh and its bounds.
    MeshLibrary::of(engine).add(engine, "Rock", std::move(bigger));
    const RenderFrame frame = gatherFrame(engine);
    ASSERT_FALSE(frame.opaque.empty());
    // Deep may be in the list too, so the draw is found by name; the check that follows guards the
    // use of the iterator.
    const auto drawn = std::find_if(frame.opaque.begin(), frame.opaque.end(),
                                    [](const MeshDraw& d) { return d.entity->name() == "Near"; });
    ASSERT_NE(drawn, frame.opaque.end());
    EXPECT_EQ(drawn->mesh, MeshLibrary::of(engine).find("Rock"));
    // With a half side of 2 the radius is 2 * sqrt(3) = 3.46; a radius kept from the old mesh
    // would be 1.73.
    EXPECT_FLOAT_EQ(drawn->radius, 2 * std::sqrt(3.f)) << "its bounds are the new mesh's";
}

// The sun and the sky are the first present in activation order; when that one leaves, the next.
TEST_F(GatherTest, TheNextSunAndSkyTakeOverWhenTheFirstLeaves) {
    camera("Camera", 0);
    Entity& first = engine.createEntity("First");
    // Each entity carries both a sun and a sky with its own numbers, so the intensity and the fog
    // start show separately who was taken.
    first.add<SunLight>().intensity = 1;
    first.add<Atmosphere>().fogStart = 10;
    Entity& second = engine.createEntity("Second");
    second.add<SunLight>().intensity = 2;
    second.add<Atmosphere>().fogStart = 20;
    EXPECT_FLOAT_EQ(gatherFrame(engine).sun.intensity, 1);
    first.setActive(false);
    RenderFrame frame = gatherFrame(engine);
    EXPECT_FLOAT_EQ(frame.sun.intensity, 2);
    EXPECT_FLOAT_EQ(frame.sky.fogStart, 20);
    // No engine frame runs after this, so the second entity has not yet been removed at the next
    // gather and must be passed over all the same.
    engine.destroy(second);
    frame = gatherFrame(engine);
    EXPECT_FALSE(frame.sky.sky) << "a destroyed sky is gone at once";
    // With no sun left the frame falls back to the defaults of SunValues and does not keep the 2
    // from the gather before.
    EXPECT_FLOAT_EQ(frame.sun.intensity, SunValues{}.intensity);
}

}  // namespace
}  // namespace eyrie
