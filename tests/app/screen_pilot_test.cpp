// The screen pilot's limits. A camera hovers at the origin looking along +Z and turns as the game's
// steering does (degrees per frame times the axes); a gold ring stands 17 degrees to its right. The
// pilot must turn to what is drawn, and only to that: a ring whose renderer is off, that stands
// behind a hill or under an opaque panel is not there for it. It acts a reaction time late and
// presses keys through the keyboard's path, so the keyboard's ramp shapes its turns. What pulls it up
// is ground in the middle of the lower view or the HUD's "Pull up!", not a bank beside its path; a
// fish is come at low, not dived at; the marker's square, not its caption, is what it aims at.
#include "app/screen_pilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/engine_modules.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "tests/support/case_names.h"

namespace eyrie::app {
namespace {

using test_names::PrintTo;

// Turns its camera as the game's camera steering does.
struct SteeredCamera : Component {
    float yaw = 0, pitch = 0;
    void onFrame() override {
        yaw += 1.5f * engine().input().getAxis("Horizontal");
        pitch -= 1.2f * engine().input().getAxis("Vertical");
        transform().setEuler({pitch, yaw, 0});
    }
};

// A closed eight-faced solid of radius `r`, enough to be drawn and measured.
Mesh solid(float r) {
    Mesh mesh;
    const Vec3 corners[] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    for (const Vec3& at : corners)
        mesh.vertices.push_back({at, normalize(at), Color{1, 0.8f, 0.2f, 1}});
    mesh.indices = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    return mesh;
}

class ScreenPilotTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    Entity* camera = nullptr;
    SteeredCamera* steering = nullptr;
    Entity* ring = nullptr;
    ScreenPilot* pilot = nullptr;

    void SetUp() override {
        prepareEngine(engine, AudioOutput::Silent);
        engine.setStore(ProgressStore::inMemory());
        engine.setScreenSize({1280, 720});
        MeshLibrary::of(engine).add(engine, "ring-gold", solid(5));
        camera = &engine.createEntity("Main Camera");
        camera->setTag("MainCamera");
        camera->add<Camera>();
        steering = &camera->add<SteeredCamera>();
        ring = &engine.createEntity("Checkpoint");
        ring->transform().setPosition({30, 0, 100});
        ring->add<MeshRenderer>().mesh.name = "ring-gold";
        pilot = &ScreenPilot::install(engine);
    }

    // Degrees the camera has to turn right to face the ring.
    float ringBearing() const { return std::atan2(30.f, 100.f) * 180.f / 3.14159265f; }

    void hill() {
        Entity& hill = engine.createEntity("Hill");
        hill.setTag("Terrain");
        hill.transform().setPosition({15, 0, 50});
        hill.add<BoxCollider>().size = {20, 40, 10};
    }

    // A canvas with an opaque image over the middle of the screen, where the ring is drawn.
    void panel() {
        Entity& canvas = engine.createEntity("Canvas");
        canvas.add<Canvas>();
        Entity& cover = engine.createEntity("Panel", &canvas);
        auto& rect = cover.add<UiRect>();
        rect.size = {1600, 900};
        cover.add<Image>();
    }
};

enum class Hidden { No, RendererOff, BehindAHill, UnderAPanel };

struct SightCase {
    const char* name;
    Hidden hidden;
};

class PilotSight : public ScreenPilotTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(PilotSight, IsWhatThePilotTurnsTo) {
    switch (GetParam().hidden) {
        case Hidden::No:
            break;
        case Hidden::RendererOff:
            ring->get<MeshRenderer>()->setEnabled(false);
            break;
        case Hidden::BehindAHill:
            hill();
            break;
        case Hidden::UnderAPanel:
            panel();
            break;
    }
    pilot->setEngaged(true);
    engine.runSeconds(3);
    const bool seen = GetParam().hidden == Hidden::No;
    const auto& sees = pilot->lastSeen().objects;
    const bool listed =
        std::any_of(sees.begin(), sees.end(), [](const SeenObject& o) { return o.look == "ring-gold"; });
    if (seen) {
        EXPECT_TRUE(listed);
        EXPECT_NEAR(steering->yaw, ringBearing(), 3) << "turned to face the ring";
        EXPECT_NEAR(steering->pitch, 0, 3);
    } else {
        EXPECT_FALSE(listed) << "the view lists only what is drawn";
        EXPECT_EQ(pilot->aim().goal, PilotAim::Goal::None);
        EXPECT_LT(std::abs(steering->yaw), 1) << "nothing seen: it flies on before it searches";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PilotSight,
                         ::testing::Values(SightCase{"InView", Hidden::No},
                                           SightCase{"RendererOff", Hidden::RendererOff},
                                           SightCase{"BehindAHill", Hidden::BehindAHill},
                                           SightCase{"UnderAPanel", Hidden::UnderAPanel}));

TEST_F(ScreenPilotTest, ARingThatShowsUpIsActedOnAReactionTimeLaterThroughTheKeyboardsRamp) {
    MeshRenderer& look = *ring->get<MeshRenderer>();
    look.setEnabled(false);
    pilot->setEngaged(true);
    engine.runSeconds(1);
    ASSERT_FALSE(pilot->keys().right);
    look.setEnabled(true);
    const double shown = engine.clock().realTime();
    engine.frame();
    EXPECT_TRUE(std::any_of(pilot->lastSeen().objects.begin(), pilot->lastSeen().objects.end(),
                            [](const SeenObject& o) { return o.look == "ring-gold"; }))
        << "the frame shows it at once";
    while (!pilot->keys().right && engine.clock().realTime() - shown < 1)
        engine.frame();
    const double pressed = engine.clock().realTime() - shown;
    EXPECT_NEAR(pressed, ScreenPilot::kReactionSeconds, 1.5 / 60);
    // The press is the keyboard's: the axis eases in over the ramp instead of jumping to full.
    engine.frame();
    const float early = engine.input().getAxis("Horizontal");
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 0.5f);
    EXPECT_EQ(engine.input().getAxis("Horizontal"), early) << "no other source steers";
    pilot->setEngaged(false);
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.input().getAxis("Horizontal"), 0) << "switched off, it lets go";
}

TEST_F(ScreenPilotTest, ARingHiddenMidTurnIsLostAReactionTimeLater) {
    pilot->setEngaged(true);
    engine.runSeconds(0.4);
    ASSERT_EQ(pilot->aim().goal, PilotAim::Goal::Seen);
    ring->get<MeshRenderer>()->setEnabled(false);
    engine.runSeconds(ScreenPilot::kReactionSeconds - 2.0 / 60);
    EXPECT_EQ(pilot->aim().goal, PilotAim::Goal::Seen) << "it still acts on the frames it saw";
    engine.runSeconds(3.0 / 60);
    EXPECT_EQ(pilot->aim().goal, PilotAim::Goal::None);
    engine.runSeconds(0.5);  // a press under way ends and the ramp lets go
    const float yaw = steering->yaw;
    engine.runSeconds(2);
    EXPECT_FLOAT_EQ(steering->yaw, yaw) << "nothing to turn to";
}

// The HUD's target marker: where it sits and what its words say lead the way.
struct MarkerCase {
    const char* name;
    const char* words;
    Vec2 at;  // the marker's place on the 1920x1080 reference canvas, from the middle
    PilotAim::Goal goal;
    float metres;
};

class PilotMarkerReading : public ScreenPilotTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(PilotMarkerReading, LeadsThePilot) {
    const MarkerCase& c = GetParam();
    ring->get<MeshRenderer>()->setEnabled(false);
    Entity& canvas = engine.createEntity("Canvas");
    canvas.add<Canvas>();
    Entity& marker = engine.createEntity("TargetMarker", &canvas);
    auto& place = marker.add<UiRect>();
    place.size = {60, 60};
    place.anchoredPosition = c.at;
    marker.add<Image>().colour = Color{1, 1, 1, 0.5f};
    Entity& words = engine.createEntity("TargetMarkerText", &marker);
    words.add<UiRect>().size = {200, 40};
    words.add<Label>().text = c.words;
    pilot->setEngaged(true);
    engine.runSeconds(0.5);
    EXPECT_EQ(pilot->aim().goal, c.goal);
    EXPECT_FLOAT_EQ(pilot->aim().distance, c.metres);
    EXPECT_TRUE(pilot->keys().right) << "the marker is on the right";
}

// The marker's caption hangs well below its square: the pilot aims at the square.
TEST_F(ScreenPilotTest, TheMarkersSquareNotItsCaptionIsAimedAt) {
    ring->get<MeshRenderer>()->setEnabled(false);
    Entity& canvas = engine.createEntity("Canvas");
    canvas.add<Canvas>();
    Entity& marker = engine.createEntity("TargetMarker", &canvas);
    auto& place = marker.add<UiRect>();
    place.size = {60, 60};
    place.anchoredPosition = {300, 0};
    marker.add<Image>().colour = Color{1, 1, 1, 0.5f};
    Entity& words = engine.createEntity("TargetMarkerText", &marker);
    auto& caption = words.add<UiRect>();
    caption.size = {400, 40};
    caption.anchoredPosition = {0, -400};
    words.add<Label>().text = "120 m";
    pilot->setEngaged(true);
    engine.runSeconds(0.5);
    EXPECT_NEAR(pilot->aim().target.y, 360, 5) << "level with the view's middle, as the square is";
    engine.runSeconds(1.5);
    EXPECT_NEAR(steering->pitch, 0, 2) << "no dive toward the caption";
    EXPECT_GT(steering->yaw, 5) << "turned toward the square";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PilotMarkerReading,
    ::testing::Values(MarkerCase{"OnScreen", "120 m", {300, 0}, PilotAim::Goal::Marked, 120},
                      MarkerCase{"Behind", "behind you · 80 m", {930, 0}, PilotAim::Goal::Behind, 80}));

// What pulls the pilot up: ground filling the middle of the lower view, or the HUD's "Pull up!" (the
// eagle under water); a bank rising beside its path does not.
enum class Below { BankBeside, GroundAhead, PullUpWords };

struct PullUpCase {
    const char* name;
    Below below;
    bool pullsUp;
};

class PilotPullUp : public ScreenPilotTest, public ::testing::WithParamInterface<PullUpCase> {};

TEST_P(PilotPullUp, IsForWhatLiesInItsWay) {
    ring->get<MeshRenderer>()->setEnabled(false);
    const auto ground = [&](const Vec3& low, const Vec3& high) {
        Entity& block = engine.createEntity("Ground");
        block.setTag("Terrain");
        block.transform().setPosition((low + high) * 0.5f);
        block.add<BoxCollider>().size = high - low;
    };
    switch (GetParam().below) {
        case Below::BankBeside:  // under the right part of the lowest view, 20 m off
            ground({8, -60, 10}, {60, -5, 30});
            break;
        case Below::GroundAhead:  // under the whole lowest view as near
            ground({-60, -60, 10}, {60, -8, 30});
            break;
        case Below::PullUpWords: {
            Entity& canvas = engine.createEntity("Canvas");
            canvas.add<Canvas>();
            Entity& warning = engine.createEntity("Pull Up", &canvas);
            warning.add<UiRect>().size = {400, 80};
            warning.add<Label>().text = "Pull up!";
            break;
        }
    }
    pilot->setEngaged(true);
    engine.runSeconds(0.5);
    EXPECT_EQ(pilot->aim().pullingUp, GetParam().pullsUp);
    EXPECT_EQ(pilot->keys().up, GetParam().pullsUp);
}

INSTANTIATE_TEST_SUITE_P(Cases, PilotPullUp,
                         ::testing::Values(PullUpCase{"BankBeside", Below::BankBeside, false},
                                           PullUpCase{"GroundAhead", Below::GroundAhead, true},
                                           PullUpCase{"PullUpWords", Below::PullUpWords, true}));

// A target 15 m below, 25 m ahead: a ring is dived at straight, a fish is not (a dive at it from above
// ends under the water): the pilot comes down no steeper than it can level out from, to skim it.
struct DiveCase {
    const char* name;
    const char* look;
    float pitch;  // where the nose settles, degrees down
};

class PilotDive : public ScreenPilotTest, public ::testing::WithParamInterface<DiveCase> {};

TEST_P(PilotDive, AtATargetBelow) {
    MeshLibrary::of(engine).add(engine, "fish", solid(1.5f));
    ring->get<MeshRenderer>()->mesh.name = GetParam().look;
    ring->transform().setPosition({0, -15, 25});
    pilot->setEngaged(true);
    engine.runSeconds(4);
    EXPECT_NEAR(steering->pitch, GetParam().pitch, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PilotDive,
                         ::testing::Values(DiveCase{"Ring", "ring-gold", 31}, DiveCase{"Fish", "fish", 20}));

}  // namespace
}  // namespace eyrie::app
