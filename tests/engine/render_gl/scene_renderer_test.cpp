#include <functional>
#include <string>
#include <vector>

#include "engine/render/offscreen_target.h"
#include "engine/render/renderer.h"
#include "tests/engine/render_gl/scene_fixture.h"

namespace eyrie::scenetest {
namespace {

const Color kRed{1, 0, 0, 1};

class SceneRendererTest : public SceneGlTest {
  protected:
    static constexpr int kCentreX = kWidth / 2;
    static constexpr int kCentreY = kHeight / 2;

    Atmosphere& addAtmosphere() {
        Atmosphere& a = engine->createEntity("Sky").add<Atmosphere>();
        a.skyTop = {0.1f, 0.2f, 0.9f, 1};
        a.skyHorizon = {0.9f, 0.8f, 0.7f, 1};
        a.fog = false;
        return a;
    }

    SunLight& addSun(const Vec3& euler, float intensity = 0.5f) {
        Entity& e = engine->createEntity("Sun");
        e.transform().setEuler(euler);
        SunLight& s = e.add<SunLight>();
        s.intensity = intensity;
        return s;
    }

    MeshRenderer& addUnlit(std::shared_ptr<const Mesh> mesh, const Vec3& position, Color tint = {}) {
        MeshRenderer& r = addMesh(std::move(mesh), position);
        r.material.shading = "unlit";
        r.material.SetColor("_Color", tint);
        return r;
    }
};

TEST_F(SceneRendererTest, SkyRunsFromTheHorizonColourToTheTopColourWithTheView) {
    const Atmosphere& sky = addAtmosphere();
    Camera& camera = addCamera(Vec3(0, 10, 0));
    // Level: the horizon crosses the middle of the picture; below it the horizon colour holds.
    draw();
    EXPECT_TRUE(near(pixel(kCentreX, kHeight - 1), sky.skyHorizon));
    EXPECT_TRUE(near(pixel(kCentreX, kCentreY + 2), sky.skyHorizon));
    const Pixel upper = pixel(kCentreX, 0);
    EXPECT_LT(upper.r, byte(sky.skyHorizon.r) - 100) << "30 degrees up is well on the way to the top colour";
    EXPECT_GT(upper.r, byte(sky.skyTop.r) + 20);
    // Straight up: the top colour.
    camera.transform().setEuler(Vec3(-90, 0, 0));
    draw();
    EXPECT_TRUE(near(pixel(kCentreX, kCentreY), sky.skyTop));
    // Rolled a quarter turn: the horizon stands upright through the centre.
    camera.transform().setEuler(Vec3(0, 0, 90));
    draw();
    const Pixel left = pixel(2, kCentreY), right = pixel(kWidth - 3, kCentreY);
    EXPECT_TRUE(near(left, sky.skyHorizon) != near(right, sky.skyHorizon));
    EXPECT_GT(std::abs(left.r - right.r), 100);
    EXPECT_TRUE(near(pixel(kCentreX, 2), sky.skyHorizon, 12));
    EXPECT_TRUE(near(pixel(kCentreX, kHeight - 3), sky.skyHorizon, 12));
}

TEST_F(SceneRendererTest, WithoutAnAtmosphereTheCameraClearColourFillsTheBackground) {
    Camera& camera = addCamera(Vec3(0));
    camera.clearColour = {0.2f, 0.4f, 0.6f, 1};
    draw();
    EXPECT_TRUE(near(pixel(0, 0), camera.clearColour));
    EXPECT_TRUE(near(pixel(kCentreX, kCentreY), camera.clearColour));
}

TEST_F(SceneRendererTest, TheSunSideOfABoxIsBrighterThanTheShadeSide) {
    // Light travels toward +X and down: the -X and top faces face the sun, the -Z face is edge-on.
    const SunLight& sun = addSun(Vec3(45, 90, 0));
    Camera& camera = addCamera(Vec3(-5, 4, -6));
    camera.transform().lookAt(Vec3(0));
    addMesh(box(Vec3(1)), Vec3(0));
    draw();
    const Pixel sunSide = at(camera, Vec3(-1, 0, 0)), shadeSide = at(camera, Vec3(0, 0, -1));
    EXPECT_GT(brightness(sunSide), brightness(shadeSide) + 150);
    // Exactly ambient in the shade, ambient plus the sun's share at 45 degrees on the sun side.
    EXPECT_TRUE(near(shadeSide, sun.ambient));
    const float share = sun.intensity * 0.70711f;
    EXPECT_TRUE(near(sunSide, {sun.ambient.r + sun.colour.r * share, sun.ambient.g + sun.colour.g * share,
                               sun.ambient.b + sun.colour.b * share, 1}));
    EXPECT_TRUE(near(at(camera, Vec3(0, 1, 0)), sunSide.r, sunSide.g, sunSide.b));
}

TEST_F(SceneRendererTest, BothSidesOfATriangleShowAndTheSideFacingTheCameraIsLit) {
    // Light travels along +Z, away from the camera: the side the camera sees is the sunny one.
    const SunLight& sun = addSun(Vec3(0, 0, 0), 0.5f);
    addCamera(Vec3(0));
    const Color lit{sun.ambient.r + sun.colour.r * 0.5f, sun.ambient.g + sun.colour.g * 0.5f,
                    sun.ambient.b + sun.colour.b * 0.5f, 1};
    // Facing away from the camera (+Z normal) and facing it: the camera sees the same lit side.
    for (float yaw : {0.f, 180.f}) {
        MeshRenderer& r = addMesh(quad(2), Vec3(0, 0, 5), Vec3(0, yaw, 0));
        draw();
        EXPECT_TRUE(near(pixel(kCentreX, kCentreY), lit)) << "yaw " << yaw;
        engine->destroy(r.entity());
        engine->frame();
    }
}

TEST_F(SceneRendererTest, AOneSidedMeshShowsOnlyItsFront) {
    addSun(Vec3(0, 0, 0), 0.5f);
    addCamera(Vec3(0));
    const Pixel background = [&] {
        draw();
        return pixel(kCentreX, kCentreY);
    }();
    Mesh card = *quad(2, Color{1, 0.2f, 0.2f, 1});
    card.doubleSided = false;
    const auto oneSided = std::make_shared<const Mesh>(std::move(card));
    // Yaw 180 turns the card's front (+Z) toward the camera; yaw 0 shows its back.
    for (float yaw : {0.f, 180.f}) {
        MeshRenderer& r = addMesh(oneSided, Vec3(0, 0, 5), Vec3(0, yaw, 0));
        draw();
        const Pixel seen = pixel(kCentreX, kCentreY);
        const bool same = seen.r == background.r && seen.g == background.g && seen.b == background.b;
        EXPECT_EQ(same, yaw == 0.f) << "yaw " << yaw;
        engine->destroy(r.entity());
        engine->frame();
    }
}

TEST_F(SceneRendererTest, EveryFaceKeepsItsOwnColourWhereWeldedCornersAreShared) {
    // A grid whose two triangles per cell differ in colour; the renderer welds their shared corners.
    Mesh mesh;
    std::vector<std::pair<Vec3, Color>> centres;
    const auto face = [&](const Vec3& a, const Vec3& b, const Vec3& c, Color colour) {
        for (const Vec3& p : {a, b, c}) {
            mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
            mesh.vertices.push_back({p, Vec3(0, 1, 0), colour});
        }
        centres.push_back({(a + b + c) / 3.f, colour});
    };
    for (int z = 0; z < 6; ++z) {
        for (int x = 0; x < 6; ++x) {
            const Vec3 o(static_cast<float>(x - 3), 0, static_cast<float>(z - 3));
            const Color first{static_cast<float>(x) / 5.f, 0.2f, 1, 1},
                second{0.1f, static_cast<float>(z) / 5.f, 0, 1};
            face(o, o + Vec3(0, 0, 1), o + Vec3(1, 0, 1), first);
            face(o, o + Vec3(1, 0, 1), o + Vec3(1, 0, 0), second);
        }
    }
    Camera& camera = addCamera(Vec3(0, 8, 0), Vec3(90, 0, 0));
    addUnlit(std::make_shared<const Mesh>(std::move(mesh)), Vec3(0));
    draw();
    for (const auto& [centre, colour] : centres)
        EXPECT_TRUE(near(at(camera, centre), colour)) << centre.x << ", " << centre.z;
}

TEST_F(SceneRendererTest, FogShiftsAFarMeshTowardTheFogColour) {
    struct Case {
        const char* what;
        bool atmosphereFog, rendererFog;
        int r, b;
    };
    const std::vector<Case> cases = {
        {"fogged halfway", true, true, 128, 128},
        {"renderer without fog", true, false, 255, 0},
        {"atmosphere without fog", false, true, 255, 0},
    };
    Atmosphere& sky = addAtmosphere();
    sky.fogColour = {0, 0, 1, 1};
    sky.fogStart = 0;
    sky.fogEnd = 100;
    addCamera(Vec3(0));
    MeshRenderer& wall = addUnlit(box(Vec3(5, 5, 1)), Vec3(0, 0, 51), kRed);  // front face 50 m away
    for (const Case& test : cases) {
        sky.fog = test.atmosphereFog;
        wall.fog = test.rendererFog;
        draw();
        EXPECT_TRUE(near(pixel(kCentreX, kCentreY), test.r, 0, test.b, 4)) << test.what;
    }
}

// Under water the open view is the water's colour, a mesh close by shows through the short fog,
// and the tint lies over both, also in a kept still picture; back above, the sky shows again.
TEST_F(SceneRendererTest, UnderWaterTheViewIsTintedAndFoggedAsWater) {
    Atmosphere& sky = addAtmosphere();
    sky.waterColour = {0, 0.4f, 0.4f, 1};
    sky.waterFogStart = 0;
    sky.waterFogEnd = 100;
    sky.waterTint = {0, 0, 1, 0.5f};
    addCamera(Vec3(0));
    addUnlit(box(Vec3(1, 1, 1)), Vec3(0, 0, 11), kRed);  // front face 10 m away: a tenth fogged
    const int openX = 2;                                 // beside the box, on the horizon
    for (int pass = 0; pass < 2; ++pass) {
        sky.underWater = true;
        for (int still = 0; still < 3; ++still)  // drawn, kept, then shown from the kept picture
            draw();
        // water (0, 0.4, 0.4) half under the tint (0, 0, 1): (0, 0.2, 0.7)
        EXPECT_TRUE(near(pixel(openX, kCentreY), 0, 51, 178, 4)) << "pass " << pass;
        // red a tenth into the water's colour, then half under the tint: (0.45, 0.02, 0.52)
        EXPECT_TRUE(near(pixel(kCentreX, kCentreY), 115, 5, 133, 5)) << "pass " << pass;
        sky.underWater = false;
        draw();
        EXPECT_TRUE(near(pixel(kCentreX, kCentreY), kRed)) << "pass " << pass;
        EXPECT_TRUE(near(pixel(openX, kCentreY), sky.skyHorizon)) << "pass " << pass;
    }
}

TEST_F(SceneRendererTest, TransparentMeshesBlendWithWhatIsBehindThem) {
    struct Case {
        const char* what;
        float z, alpha;
        const char* property;
        int r, g;
    };
    const std::vector<Case> cases = {
        {"half alpha in front of the wall", 10, 0.5f, "_Color", 128, 128},
        {"a zero tint alpha leaves the wall untouched", 10, 0, "_TintColor", 255, 0},
        {"behind the wall it is hidden", 30, 1, "_Color", 255, 0},
    };
    addCamera(Vec3(0));
    addUnlit(quad(20), Vec3(0, 0, 20), kRed);
    for (const Case& test : cases) {
        MeshRenderer& glass = addUnlit(quad(3), Vec3(0, 0, test.z));
        glass.material.transparent = true;
        glass.material.SetColor(test.property, {0, 1, 0, test.alpha});
        if (std::string(test.property) == "_TintColor")
            glass.material.SetColor("_Color", {0, 1, 0, 1});
        draw();
        EXPECT_TRUE(near(pixel(kCentreX, kCentreY), test.r, test.g, 0)) << test.what;
        engine->destroy(glass.entity());
        engine->frame();
    }
}

TEST_F(SceneRendererTest, OnlyTheHighestDepthCameraDrawsAndDisabledThingsDrawNothing) {
    Camera& front = addCamera(Vec3(0), Vec3(0), 1);
    front.clearColour = {0, 1, 0, 1};
    Camera& back = addCamera(Vec3(0), Vec3(0, 180, 0), 0);  // looks away from the box
    back.clearColour = {0, 0, 1, 1};
    MeshRenderer& box = addUnlit(scenetest::box(Vec3(1)), Vec3(0, 0, 10), kRed);
    struct Case {
        const char* what;
        std::function<void()> change;
        int r, g, b;
    };
    const std::vector<Case> cases = {
        {"the depth 1 camera sees the box", [] {}, 255, 0, 0},
        {"a higher depth turns the other camera on", [&] { back.depth = 2; }, 0, 0, 255},
        {"a disabled camera gives way", [&] { back.setEnabled(false); }, 255, 0, 0},
        {"a disabled renderer leaves the clear colour", [&] { box.setEnabled(false); }, 0, 255, 0},
        {"no enabled camera: black", [&] { front.setEnabled(false); }, 0, 0, 0},
    };
    for (const Case& test : cases) {
        test.change();
        draw();
        EXPECT_TRUE(near(pixel(kCentreX, kCentreY), test.r, test.g, test.b)) << test.what;
    }
    EXPECT_EQ(renderer->lastStats().meshDraws, 0u);
}

// Small opaque meshes are placed into world space and drawn together, one draw per look; the
// picture must be the one they give drawn one by one: turned, scaled, tinted, lit or not, fogged or
// not, one- or two-sided, in front of and behind each other and a large mesh.
TEST_F(SceneRendererTest, SmallMeshesDrawnTogetherLookAsDrawnOneByOne) {
    addCamera(Vec3(0, 1, -12));
    addSun(Vec3(40, 30, 0), 0.8f);
    Atmosphere& sky = addAtmosphere();
    sky.fog = true;
    sky.fogStart = 5;
    sky.fogEnd = 40;
    addMesh(grid(20, 40), Vec3(0, -2, 10));  // large: drawn by itself
    MeshRenderer& turned = addMesh(box(Vec3(1), {0.9f, 0.5f, 0.2f, 1}), Vec3(-3, 0, 4), Vec3(20, 35, 10));
    turned.transform().setLocalScale(Vec3(1.5f, 0.7f, 1));
    MeshRenderer& tinted = addUnlit(box(Vec3(0.8f)), Vec3(0, 0.5f, 6), {0.2f, 0.8f, 0.4f, 1});
    MeshRenderer& unfogged = addMesh(box(Vec3(1), {0.3f, 0.4f, 0.9f, 1}), Vec3(3, 0, 20), Vec3(0, 45, 0));
    unfogged.fog = false;
    addMesh(quad(1.2f, {0.8f, 0.8f, 0.1f, 1}), Vec3(0.5f, 0, 7), Vec3(0, 160, 0));  // its back shows
    Mesh closed = *box(Vec3(0.6f), {1, 0.2f, 0.6f, 1});
    closed.doubleSided = false;  // its back faces are culled
    addMesh(std::make_shared<const Mesh>(std::move(closed)),
            Vec3(-2.5f, 0.2f, 5));  // half behind the turned box
    (void)tinted;

    renderer->setBatching(false);
    draw();
    const std::vector<std::uint8_t> oneByOne = image();
    const std::size_t draws = renderer->lastStats().meshDraws;
    renderer->setBatching(true);
    draw();
    const std::vector<std::uint8_t> together = image();
    EXPECT_EQ(renderer->lastStats().meshDraws, draws) << "every mesh still counts as drawn";
    EXPECT_EQ(renderer->lastStats().batches, 4u) << "lit and fogged, one- and two-sided; unlit; not fogged";
    int differing = 0, largest = 0;
    for (std::size_t i = 0; i < oneByOne.size(); ++i) {
        const int difference = std::abs(oneByOne[i] - together[i]);
        largest = std::max(largest, difference);
        differing += difference > 1;
    }
    EXPECT_LE(largest, 2) << "rounding at most";
    EXPECT_LT(differing, 20) << "a few edge pixels may round the other way";
}

// A still camera over still ground, with a box that flies behind and in front of a still post, and
// glass over it all. The box flies, stops (the game paused behind its panels: nothing changes at all)
// and flies on. Frame after frame, the still-picture cache (the still layer while the box flies, the
// whole world while it stands) must give the very pictures that drawing everything afresh gives.
TEST_F(SceneRendererTest, TheStillCacheGivesThePicturesOfDrawingAfreshUnderAStillCameraAndUnderPanels) {
    addCamera(Vec3(0, 3, -10), Vec3(10, 0, 0));
    addSun(Vec3(40, 30, 0), 0.8f);
    Atmosphere& sky = addAtmosphere();
    sky.fog = true;
    sky.fogStart = 5;
    sky.fogEnd = 60;
    addMesh(grid(20, 64, {0.3f, 0.7f, 0.3f, 1}), Vec3(0, -1, 10));  // 8,192 triangles: worth keeping
    addMesh(box(Vec3(0.5f, 2, 0.5f), {0.8f, 0.8f, 0.8f, 1}), Vec3(0, 0.5f, 5));
    MeshRenderer& flier = addMesh(box(Vec3(0.6f), {0.9f, 0.3f, 0.1f, 1}), Vec3(-4, 0.5f, 7));
    MeshRenderer& glass = addUnlit(quad(2), Vec3(2, 1, 3), {0.2f, 0.4f, 1, 0.4f});
    glass.material.transparent = true;
    constexpr int kFlying = 12, kPaused = 6, kFrames = kFlying + kPaused + 4;
    auto placeFlier = [&](int frame) {
        // Across the view behind the post, then back in front of it; put again where it stands while
        // paused (a value set to what it was changes nothing).
        const int flown = frame < kFlying ? frame : frame < kFlying + kPaused ? kFlying - 1 : frame - kPaused;
        const float t = static_cast<float>(flown) / (kFlying - 1);
        const bool behind = t < 0.5f;
        flier.transform().setPosition(
            Vec3(behind ? -4 + 16 * t : 4 - 16 * (t - 0.5f), 0.5f, behind ? 7.f : 3.f));
        flier.transform().setEuler(Vec3(0, 30.f * static_cast<float>(flown), 0));
    };
    struct Step {
        StillCache::Step step;
        bool whole;
    };
    // Into the window (swapped between frames) or into an offscreen picture, whose depth buffer has
    // another format (depth with stencil).
    auto run = [&](bool cached, bool offscreen, std::vector<Step>* steps) {
        SceneRenderer drawer;
        drawer.setStillLayer(cached);
        drawer.setStillWorld(cached);
        OffscreenTarget target;
        if (offscreen) {
            EXPECT_TRUE(target.resize(kWidth, kHeight));
            target.bind();
        }
        std::vector<std::vector<std::uint8_t>> pictures;
        RenderFrame gathered;
        for (int frame = 0; frame < kFrames; ++frame) {
            placeFlier(frame);
            gatherFrame(*engine, gathered);
            drawer.draw(gathered, kWidth, kHeight);
            glFinish();
            pictures.push_back(image());
            if (steps)
                steps->push_back({drawer.lastStats().still, drawer.lastStats().stillWhole});
            if (!offscreen)
                SDL_GL_SwapWindow(window_);
            // A frame without a world between (as the benchmark's empty frames): the kept picture
            // outlives it.
            drawer.draw(RenderFrame{}, kWidth, kHeight);
            if (!offscreen)
                SDL_GL_SwapWindow(window_);
        }
        OffscreenTarget::unbind();
        return pictures;
    };
    using enum StillCache::Step;
    for (bool offscreen : {false, true}) {
        std::vector<Step> steps;
        const auto kept = run(true, offscreen, &steps);
        const auto afresh = run(false, offscreen, nullptr);
        const std::string where = offscreen ? "offscreen" : "window";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << where;
        auto stepAt = [&](int frame) { return steps[static_cast<std::size_t>(frame)]; };
        EXPECT_EQ(stepAt(StillCache::kStillFrames - 1).step, DrawAndKeep) << where << ": the layer";
        EXPECT_EQ(stepAt(kFlying - 1).step, Reuse) << where;
        EXPECT_EQ(stepAt(kFlying).step, DrawAndKeep) << where << ": the whole world";
        EXPECT_TRUE(stepAt(kFlying).whole) << where;
        EXPECT_EQ(stepAt(kFlying + kPaused - 1).step, Reuse) << where;
        EXPECT_TRUE(stepAt(kFlying + kPaused - 1).whole) << where;
        EXPECT_EQ(stepAt(kFrames - 1).step, Reuse) << where << ": a layer again";
        EXPECT_FALSE(stepAt(kFrames - 1).whole) << where;
        for (int frame = 0; frame < kFrames; ++frame) {
            int differing = 0;
            const auto& a = kept[static_cast<std::size_t>(frame)];
            const auto& b = afresh[static_cast<std::size_t>(frame)];
            for (std::size_t i = 0; i < a.size(); ++i)
                differing += a[i] != b[i];
            EXPECT_EQ(differing, 0) << where << ", frame " << frame;
        }
    }
}

TEST_F(SceneRendererTest, UploadsEachMeshOnceAndFreesItWhenTheMeshIsGone) {
    addCamera(Vec3(0));
    auto shared = box(Vec3(1));
    MeshRenderer& a = addMesh(shared, Vec3(-2, 0, 10));
    MeshRenderer& b = addMesh(shared, Vec3(2, 0, 10));
    MeshRenderer& c = addMesh(box(Vec3(1)), Vec3(0, 2, 10));
    draw();
    EXPECT_EQ(renderer->lastStats().meshDraws, 3u);
    EXPECT_EQ(renderer->lastStats().triangles, 36u);
    EXPECT_EQ(renderer->lastStats().cachedMeshes, 2u);
    draw();
    EXPECT_EQ(renderer->lastStats().cachedMeshes, 2u);
    c.setMesh(nullptr);  // its mesh is gone with it
    draw();
    EXPECT_EQ(renderer->lastStats().cachedMeshes, 1u);
    a.setEnabled(false);  // the shared one still lives here and in `shared`
    b.setMesh(nullptr);
    draw();
    EXPECT_EQ(renderer->lastStats().cachedMeshes, 1u);
    // A new mesh that may reuse the freed address still gets its own upload.
    shared.reset();
    a.setMesh(box(Vec3(1), kRed));
    a.setEnabled(true);
    a.material.shading = "unlit";
    draw();
    EXPECT_EQ(renderer->lastStats().cachedMeshes, 1u);
    EXPECT_TRUE(near(at(*Camera::all(*engine).front(), Vec3(-2, 0, 9)), 255, 0, 0));
}

TEST_F(SceneRendererTest, LargeMeshesDrawOnlyTheChunksInViewWithoutHoles) {
    Camera& camera = addCamera(Vec3(0, 20, 0), Vec3(30, 0, 0));
    camera.clearColour = {0, 0, 1, 1};
    addUnlit(grid(500, 200, kRed), Vec3(0));  // 80,000 triangles around the camera
    draw();
    const SceneDrawStats stats = renderer->lastStats();
    EXPECT_EQ(stats.meshDraws, 1u);
    EXPECT_GT(stats.triangles, 5000u);
    EXPECT_LT(stats.triangles, 40000u) << "the chunks behind the camera are left out";
    // Every pixel below the horizon is ground: no chunk in view went missing.
    for (int y = kCentreY - 50; y < kHeight; y += 7) {
        for (int x = 0; x < kWidth; x += 7)
            ASSERT_TRUE(near(pixel(x, y), 255, 0, 0)) << x << ", " << y;
    }
    snapshot("scene_chunks");
    // Turning round brings the other chunks in.
    camera.transform().setEuler(Vec3(30, 180, 0));
    draw();
    EXPECT_TRUE(near(pixel(kCentreX, kHeight - 1), 255, 0, 0));
}

TEST_F(SceneRendererTest, WaterMovesWithTimeAndStandsStillWithout) {
    addAtmosphere();
    addSun(Vec3(30, 180, 0), 1);  // the sun ahead of the camera, for a glint
    addCamera(Vec3(0, 4, -20), Vec3(15, 0, 0));
    MeshRenderer& water = addMesh(grid(40, 60, {0.1f, 0.35f, 0.5f, 1}), Vec3(0));
    water.material.shading = "water";
    RenderFrame frame = gatherFrame(*engine);
    const auto drawAt = [&](double time) {
        frame.time = time;
        renderer->draw(frame, kWidth, kHeight);
        return image();
    };
    const auto still = drawAt(0);
    EXPECT_EQ(drawAt(0), still);
    const auto later = drawAt(1.5);
    snapshot("scene_water");
    std::size_t changed = 0;
    for (std::size_t i = 0; i < still.size(); ++i)
        changed += still[i] != later[i];
    EXPECT_GT(changed, still.size() / 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRendererTest, ParticlesAreRoundDotsAndTrailsRibbonsFacingTheCamera) {
    Camera& camera = addCamera(Vec3(0));
    RenderFrame frame = gatherFrame(*engine);
    frame.particles.push_back({Vec3(-2, 1, 10), 2, {1, 1, 0, 1}});
    frame.trails.push_back({{Vec3(-3, -2, 10), Vec3(0, -2, 10), Vec3(3, -2, 10)},
                            {1, 1, 1},
                            {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}}});
    renderer->draw(frame, kWidth, kHeight);
    EXPECT_TRUE(near(at(camera, Vec3(-2, 1, 10)), 255, 255, 0));
    EXPECT_TRUE(near(at(camera, Vec3(-2.95f, 1.95f, 10)), 0, 0, 0))
        << "the square's corner is outside the dot";
    EXPECT_TRUE(near(at(camera, Vec3(0, -2, 10)), 0, 255, 0));
    EXPECT_TRUE(near(at(camera, Vec3(0, -1.2f, 10)), 0, 0, 0)) << "the ribbon is one unit wide";
    // Seen from above the ribbon still faces the camera.
    camera.transform().setPosition(Vec3(0, 8, 4));
    camera.transform().lookAt(Vec3(0, -2, 10));
    frame.view = camera.view();
    renderer->draw(frame, kWidth, kHeight);
    EXPECT_TRUE(near(at(camera, Vec3(0, -2, 10)), 0, 255, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Everything at once, as a look at the picture (EYRIE_SCENE_SNAPSHOT_DIR writes scene_showcase.ppm).
TEST_F(SceneRendererTest, ShowcaseSceneDrawsEveryPassWithoutErrors) {
    Atmosphere& sky = addAtmosphere();
    sky.skyTop = {0.25f, 0.52f, 0.88f, 1};
    sky.skyHorizon = {0.78f, 0.89f, 0.97f, 1};
    sky.fogColour = {0.75f, 0.86f, 0.95f, 1};
    sky.fog = true;
    sky.fogStart = 20;
    sky.fogEnd = 160;
    addSun(Vec3(40, 30, 0), 1);
    Camera& camera = addCamera(Vec3(0, 6, -18), Vec3(12, 0, 0));
    addMesh(grid(200, 40, {0.35f, 0.6f, 0.3f, 1}), Vec3(0, -0.5f, 0));
    MeshRenderer& water = addMesh(grid(12, 48, {0.12f, 0.38f, 0.55f, 1}), Vec3(-10, 0, 8));
    water.material.shading = "water";
    addMesh(box(Vec3(1.5f, 3, 1.5f), {0.8f, 0.75f, 0.7f, 1}), Vec3(4, 2.5f, 6), Vec3(0, 30, 0));
    for (int i = 0; i < 8; ++i)
        addMesh(box(Vec3(2, 6, 2), {0.5f, 0.45f, 0.4f, 1}), Vec3(-40 + i * 12.f, 5.5f, 60 + i * 15.f));
    MeshRenderer& glass = addMesh(box(Vec3(1.2f)), Vec3(0, 1.5f, 2));
    glass.material.transparent = true;
    glass.material.SetColor("_Color", {0.4f, 0.8f, 1, 0.45f});
    addUnlit(box(Vec3(0.4f)), Vec3(-3, 3, 3), {1, 0.8f, 0.2f, 1});
    RenderFrame frame = gatherFrame(*engine);
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * 0.26f;
        frame.particles.push_back(
            {Vec3(6 + std::cos(a) * 2, 5 + std::sin(a * 1.7f), 4), 0.6f, {1, 0.9f, 0.5f, 0.8f}});
    }
    TrailStrip trail;
    for (int i = 0; i < 20; ++i) {
        const float t = static_cast<float>(i) / 19.f;
        trail.points.push_back(Vec3(-6 + t * 12, 6 + std::sin(t * 6) * 1.5f, 10 - t * 4));
        trail.widths.push_back(0.1f + t * 0.6f);
        trail.colours.push_back({1, 1, 1, t});
    }
    frame.trails.push_back(trail);
    frame.time = 2;
    renderer->draw(frame, kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(renderer->lastStats().meshDraws, frame.opaque.size() + frame.transparent.size());
    EXPECT_TRUE(near(pixel(kCentreX, 0), {0.5f, 0.7f, 0.93f, 1}, 60)) << "sky at the top";
    EXPECT_GT(at(camera, Vec3(0, -0.5f, -10)).g, at(camera, Vec3(0, -0.5f, -10)).b) << "grass below";
    snapshot("scene_showcase");
}

// Behind a paused game's panels the world stands still: its kept picture is shown again (whatever
// the framebuffer held before), and the moment anything moves it is drawn afresh.
TEST_F(SceneRendererTest, AStillWorldShowsItsKeptPictureAndAMoveDrawsItAfresh) {
    const Camera& camera = addCamera(Vec3(0, 0, -10));
    MeshRenderer& cube = addUnlit(box(Vec3(1)), Vec3(0), kRed);
    Renderer whole;
    auto drawFrame = [&] {
        whole.drawFrame(*engine, kWidth, kHeight, 1.0 / 60, OverlayInput{});
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    };
    for (int i = 0; i < 3; ++i)
        drawFrame();
    ASSERT_TRUE(whole.lastWorldReused());
    EXPECT_TRUE(near(at(camera, Vec3(0)), kRed));

    glClearColor(0, 1, 0, 1);  // what a swap may leave behind
    glClear(GL_COLOR_BUFFER_BIT);
    drawFrame();
    EXPECT_TRUE(whole.lastWorldReused());
    EXPECT_TRUE(near(at(camera, Vec3(0)), kRed));
    EXPECT_TRUE(near(at(camera, Vec3(3, 0, 0)), 0, 0, 0));

    cube.transform().setPosition(Vec3(3, 0, 0));
    drawFrame();
    EXPECT_FALSE(whole.lastWorldReused());
    EXPECT_TRUE(near(at(camera, Vec3(0)), 0, 0, 0));
    EXPECT_TRUE(near(at(camera, Vec3(3, 0, 0)), kRed));
}

}  // namespace
}  // namespace eyrie::scenetest
