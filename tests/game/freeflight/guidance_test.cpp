// What guides a player flying the challenge by hand, on the real "FreeFlight" scene: the steering's
// rates under keyboard taps, the first gold checkpoint ahead of the spawn, the word after a crash,
// the race's place, the horizon's ticks, and the content check of the new fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/art/terrain.h"
#include "engine/content.h"
#include "engine/render.h"
#include "engine/window/device_input.h"
#include "game/flying/CameraRotation.h"
#include "game/freeflight/FallReset.h"
#include "game/freeflight/RacePlace.h"
#include "tests/game/freeflight/free_flight_run.h"
#include "tests/game/support/resource_templates.h"

namespace eyrie::testing {
namespace {

using game::GameLogic;
using game::RacePlace;

// ---- steering by keyboard taps

struct TapCase {
    const char* name;
    SDL_Scancode key;
    double heldSeconds;
    bool yaw;  // which angle the key turns: yaw (right is positive) or pitch (up is positive)
    float least, most;
    bool climbs;  // the eagle climbs on afterwards
};

void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

class SteeringTaps : public FreeFlightRun, public ::testing::WithParamInterface<TapCase> {
  protected:
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        devices.handle(e, {1280, 720}, {1280, 720});
    }
    float turned(const game::CameraRotation& steering) const {
        return GetParam().yaw ? steering.yaw : -steering.pitch;
    }
    DeviceInput devices{engine.input()};
};

// A key held for the time given, as the window delivers it, through the keyboard's ease into the
// axes: a 0.2 s tap turns a few degrees and 0.75 s of Up lifts the nose into a climb, not a loop.
TEST_P(SteeringTaps, TurnTheViewByTheContentsRates) {
    const TapCase& c = GetParam();
    startAt(0);
    runTo(2.2);  // placed at the spawn zone and flying
    const auto& steering = *at("Player/Main Camera").get<game::CameraRotation>();
    const float before = turned(steering);
    const float heightBefore = at("Player").transform().position().y;
    key(c.key, true);
    runTo(2.2 + c.heldSeconds);
    key(c.key, false);
    while (engine.input().getAxis(c.yaw ? "Horizontal" : "Vertical") != 0)
        engine.frame();
    const float angle = turned(steering) - before;
    EXPECT_GE(angle, c.least);
    EXPECT_LE(angle, c.most);
    if (c.climbs) {
        const float height = at("Player").transform().position().y;
        engine.runSeconds(1);
        EXPECT_GT(at("Player").transform().position().y, height + 5) << "the eagle climbs on";
        EXPECT_GT(height, heightBefore);
        EXPECT_GT(at("Player/Main Camera").transform().up().y, 0.5f) << "right way up";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SteeringTaps,
                         ::testing::Values(TapCase{"RightFor02s", SDL_SCANCODE_RIGHT, 0.2, true, 2, 8, false},
                                           TapCase{"UpFor02s", SDL_SCANCODE_UP, 0.2, false, 2, 8, false},
                                           TapCase{"UpFor075s", SDL_SCANCODE_UP, 0.75, false, 15, 45, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the first checkpoint

class FreeFlightGuidance : public FreeFlightRun {};

// Placed at the explore spawn, the player sees the first gold checkpoint's waypoint ahead, near the
// middle of the screen and clear of the ground; one who then flies on without touching anything goes
// through its ring when it appears.
TEST_F(FreeFlightGuidance, TheFirstCheckpointStandsAheadOfTheSpawnAndFlyingStraightCollectsIt) {
    startAt(0);
    runTo(2.05);  // just placed: standing still at the spawn, facing +Z
    const Vec3 waypoint = at("Checkpoint Waypoints/Waypoint 1").transform().position();
    const Camera* camera = Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    const Vec3 seen = camera->worldToScreenPoint(waypoint);
    const Vec2 screen = engine.screenSize();
    EXPECT_GT(seen.z, 100.f) << "ahead, with time to line up";
    EXPECT_LT(seen.z, 300.f) << "and near enough to read";
    EXPECT_NEAR(seen.x, screen.x / 2, screen.x * 0.1f);
    EXPECT_NEAR(seen.y, screen.y / 2, screen.y * 0.1f);
    const Vec3 eagle = at("Player/Main Camera/Eagle").transform().position();
    EXPECT_NEAR(waypoint.y, eagle.y, 2.f) << "at the eagle's flight height";
    const Terrain* ground = at("World/Canyons").get<Terrain>();
    ASSERT_NE(ground, nullptr);
    for (float t = 0; t <= 1; t += 0.02f) {
        const Vec3 p = glm::mix(camera->transform().position(), waypoint, t);
        EXPECT_LT(ground->heightAt(p.x, p.z), p.y - 20) << "the view is clear at " << t;
    }

    runTo(5.05);
    const Entity* checkpoint = standingCheckpoint();
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_GT(camera->worldToScreenPoint(checkpoint->transform().position()).z, 50.f) << "appears ahead";
    while (logic->Equ_Points == 0 && sinceStart() < 20)
        engine.frame();
    EXPECT_EQ(logic->Equ_Points, 500) << "flown through by 20 s";
}

// ---- the word after a crash

TEST_F(FreeFlightGuidance, ACrashSaysSoForTwoSecondsAcrossTheReload) {
    constexpr const char* kMessage = "Canvas/Crash Notice/Crash Message";
    startAt(0);
    runTo(3);
    EXPECT_FALSE(shown(kMessage));
    at("Player").transform().setPosition({0, -5, 0});  // into the ground
    for (int i = 0; i < 5 && logic->moving; ++i)
        engine.frame();
    ASSERT_FALSE(logic->moving) << "the fall was met";
    const double crash = engine.clock().time();
    EXPECT_TRUE(shown(kMessage));
    EXPECT_EQ(text(std::string(kMessage) + "/Text"), "Crashed, back to the start of the phase");
    const GameLogic* drawn = logic;
    bool reloaded = false;
    while (engine.clock().time() < crash + 1.95) {
        engine.frame();
        if (engine.findFirst<GameLogic>() != drawn) {  // switched at the frame's end: not drawn yet
            drawn = engine.findFirst<GameLogic>();
            reloaded = true;
            continue;
        }
        ASSERT_TRUE(shown(kMessage)) << engine.clock().time() - crash << " s after the crash";
    }
    EXPECT_TRUE(reloaded) << "the scene was reloaded meanwhile";
    engine.runSeconds(0.1);
    EXPECT_FALSE(shown(kMessage));

    // Another run starts without it, and a fresh reload without a crash shows nothing.
    logic = engine.findFirst<GameLogic>();
    logic->Restart();
    frameUntilSceneChanges(120);
    EXPECT_FALSE(shown(kMessage));
}

// ---- the race's place

class RaceStanding : public FreeFlightRun {
  protected:
    static constexpr const char* kPanel = "Canvas/Race Standing/Race Place";
    static constexpr const char* kRivals[2] = {"Rival Race/Rival 1", "Rival Race/Rival 2"};

    // The race from the menu: the rivals come out 3 s after its first frame.
    void startRace() {
        startAt(2);
        standing = at("Canvas/Race Standing").get<RacePlace>();
        ASSERT_NE(standing, nullptr);
        at("Player/Main Camera/Eagle").get<game::FallReset>()->fallen = true;  // fly anywhere
    }
    std::string place() { return text(std::string(kPanel) + "/Place Text"); }
    Vec3 targetAt(int i) { return logic->Speed_Targets[static_cast<std::size_t>(i)]->transform().position(); }
    // Puts a racer `metres` above target i (the eagle by its rig, a rival itself).
    void putAbove(Entity& racer, int target, float metres) {
        Vec3 p = targetAt(target) + Vec3(0, metres, 0);
        if (&racer == &at("Player"))
            p -= at("Player/Main Camera/Eagle").transform().position() - racer.transform().position();
        racer.transform().setPosition(p);
    }

    RacePlace* standing = nullptr;
};

TEST(RacePlaceOrdinal, ReadsAsAPlace) {
    for (const auto& [n, text] : std::vector<std::pair<int, const char*>>{{1, "1st"},
                                                                          {2, "2nd"},
                                                                          {3, "3rd"},
                                                                          {4, "4th"},
                                                                          {11, "11th"},
                                                                          {12, "12th"},
                                                                          {13, "13th"},
                                                                          {21, "21st"},
                                                                          {22, "22nd"},
                                                                          {111, "111th"}})
        EXPECT_EQ(RacePlace::Ordinal(n), text);
}

struct StandingCase {
    const char* name;
    int playerPassed;
    float playerToNext;
    int rivalPassed[2];
    float rivalToNext[2];
    const char* place;
};

void PrintTo(const StandingCase& c, std::ostream* out) {
    *out << c.name;
}

class RacePlaces : public RaceStanding, public ::testing::WithParamInterface<StandingCase> {};

// Targets passed first, then the distance to the next one; the label follows in the same frame.
TEST_P(RacePlaces, ComeFromTargetsPassedThenDistanceToTheNext) {
    const StandingCase& c = GetParam();
    startRace();
    runTo(3.1);
    ASSERT_TRUE(shown(kPanel));
    standing->playerPassed = c.playerPassed;
    putAbove(at("Player"), c.playerPassed, c.playerToNext);
    for (int i = 0; i < 2; ++i) {
        standing->rivalPassed[static_cast<std::size_t>(i)] = c.rivalPassed[i];
        putAbove(at(kRivals[i]), c.rivalPassed[i], c.rivalToNext[i]);
    }
    engine.frame();
    EXPECT_EQ(place(), c.place);
}

INSTANTIATE_TEST_SUITE_P(
    Standings, RacePlaces,
    ::testing::Values(StandingCase{"AheadOnTargets", 3, 250, {2, 2}, {40, 45}, "1st"},
                      StandingCase{"LevelOnTargetsButNearer", 2, 50, {2, 2}, {120, 150}, "1st"},
                      StandingCase{"LevelOnTargetsWithOneNearer", 2, 100, {2, 2}, {50, 150}, "2nd"},
                      StandingCase{"LevelWithOneAndBehindTheOther", 4, 60, {4, 5}, {90, 200}, "2nd"},
                      StandingCase{"Behind", 1, 40, {2, 3}, {200, 300}, "3rd"}),
    [](const auto& info) { return std::string(info.param.name); });

// The player has passed a target the moment its pickup hides it, before the next one shows; a
// rival once it comes near its next target, in order only. No place is shown before the rivals.
TEST_F(RaceStanding, FollowsThePassesOfThePlayerAndTheRivals) {
    startRace();
    runTo(2.9);
    EXPECT_FALSE(shown(kPanel)) << "no race without the rivals";
    runTo(5.1);  // the rivals are out and the spawn step has run
    ASSERT_TRUE(shown(kPanel));
    EXPECT_EQ(standing->playerPassed, 0);

    collect(*logic->Speed_Targets[0]->findChild("Gate"));
    engine.frame();
    EXPECT_EQ(standing->playerPassed, 1) << "passed, the next target not shown yet";
    runTo(5.5);
    ASSERT_TRUE(logic->Speed_Targets[1]->activeSelf());
    EXPECT_EQ(standing->playerPassed, 1);
    collect(*logic->Speed_Targets[1]->findChild("Gate"));
    engine.frame();
    EXPECT_EQ(standing->playerPassed, 2);

    Entity& rival = at(kRivals[0]);
    putAbove(rival, 2, 10);  // near a later target first: not counted
    engine.frame();
    EXPECT_EQ(standing->rivalPassed[0], 0);
    putAbove(rival, 0, 10);
    engine.frame();
    EXPECT_EQ(standing->rivalPassed[0], 1);
    putAbove(rival, 1, 10);
    engine.frame();
    EXPECT_EQ(standing->rivalPassed[0], 2);
    EXPECT_EQ(standing->rivalPassed[1], 0);
}

// Along the whole race line each rival comes through every target in turn, so the place a player
// reads is a race against them; one held still high above stays behind at 0 targets passed.
TEST_F(RaceStanding, TheRivalsPassEveryTargetAlongTheRaceLine) {
    startRace();
    std::vector<double> passedAt[2];
    while (sinceStart() < 180) {
        at("Player").transform().setPosition({0, 400, -600});
        engine.frame();
        for (std::size_t i = 0; i < 2; ++i) {
            if (standing->rivalPassed.size() > i &&
                static_cast<std::size_t>(standing->rivalPassed[i]) > passedAt[i].size())
                passedAt[i].push_back(sinceStart());
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(kRivals[i]);
        EXPECT_EQ(passedAt[i].size(), logic->Speed_Targets.size());
        EXPECT_EQ(standing->rivalPassed[i], 16);
    }
    EXPECT_EQ(place(), "3rd");
}

// ---- the horizon

// The levels' horizon marks: ticks at the sides while the horizon is in view, a word once the view
// has climbed past it.
TEST_F(FreeFlightGuidance, TheHorizonTicksFollowTheView) {
    startAt(0);
    runTo(2.2);
    EXPECT_TRUE(shown("Canvas/Horizon/Left Tick"));
    EXPECT_TRUE(shown("Canvas/Horizon/Right Tick"));
    EXPECT_FALSE(shown("Canvas/Horizon/Below"));
    at("Player/Main Camera").get<game::CameraRotation>()->pitch = -60;  // looking well up
    engine.frame();
    engine.frame();
    EXPECT_FALSE(shown("Canvas/Horizon/Left Tick"));
    EXPECT_TRUE(shown("Canvas/Horizon/Below"));
}

// ---- the content check of the new fields

struct CheckCase {
    const char* what;
    const char* components;  // of the one object "Camera"
    std::vector<std::string> problems;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.what;
}

class GuidanceContentCheck : public GameplayRun, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(GuidanceContentCheck, NamesTheBadValue) {
    const std::string scene = std::string(R"({"objects": [{"name": "Camera", "children": [{"name": "Shown"}],
        "components": [)") + GetParam().components +
                              "]}]}";
    EXPECT_THAT(sceneTextProblems(engine, "scenes/Check.json", scene),
                ::testing::ContainerEq(GetParam().problems));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GuidanceContentCheck,
    ::testing::Values(
        CheckCase{
            "SteeringAsTheSceneHasIt",
            R"({"type": "GameLogic"}, {"type": "CameraRotation", "fields": {"speedH": 0.8, "speedV": 0.7}})",
            {}},
        CheckCase{
            "NoSteering",
            R"({"type": "GameLogic"})",
            {"objects[0].components[0]: GameLogic: needs a CameraRotation on its own object to steer the "
             "eagle with"}},
        CheckCase{
            "ATurnTooFastAndAPitchThatDoesNotSteer",
            R"({"type": "GameLogic"}, {"type": "CameraRotation", "fields": {"speedH": 4.5, "speedV": 0}})",
            {"objects[0].components[0]: GameLogic: CameraRotation.speedH must be above 0 and at most 3 "
             "degrees a frame, found 4.5",
             "objects[0].components[0]: GameLogic: CameraRotation.speedV must be above 0 and at most 3 "
             "degrees a frame, found 0"}},
        CheckCase{"ANoticeWithoutAMessage",
                  R"({"type": "CrashNotice", "fields": {"seconds": -1}})",
                  {"objects[0].components[0]: CrashNotice: needs a message object to show after a fall",
                   "objects[0].components[0]: CrashNotice: seconds must be above 0, found -1"}},
        CheckCase{
            "ANoticeThatWouldHideItself",
            R"({"type": "CrashNotice", "fields": {"message": "Camera"}})",
            {"objects[0].components[0]: CrashNotice: its message must be another object: hiding its own "
             "object would stop it"}},
        CheckCase{"ANoticeAsTheSceneHasIt",
                  R"({"type": "CrashNotice", "fields": {"message": "Camera/Shown"}})",
                  {}},
        CheckCase{
            "AStandingWithNothingToRead",
            R"({"type": "RacePlace", "fields": {"passRadius": 0}})",
            {"objects[0].components[0]: RacePlace: needs the race's GameLogic (race) to read the targets "
             "and rivals from",
             "objects[0].components[0]: RacePlace: needs a placeText Label to show the place on",
             "objects[0].components[0]: RacePlace: needs a panel object to show in the race",
             "objects[0].components[0]: RacePlace: passRadius must be above 0 metres, found 0"}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace eyrie::testing
