// The free-flight challenge on its real scene: the timeline of each phase, the phase message without
// a delay, checkpoints one after another up to the 15th, the shared bonus clock and the turbo, the
// boost's presses and decay, the feather clock, the running index across phases, pause, the exits
// and the reset after a fall.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation.h"
#include "engine/art/terrain.h"
#include "game/flying/CameraRotation.h"
#include "tests/game/freeflight/free_flight_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using game::GameLogic;

// ---- the clock text

struct ClockCase {
    float seconds;
    const char* text;
};

void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.seconds << " s";
}

class ClockText : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockText, ReadsMinutesSecondsAndHundredthsTruncated) {
    EXPECT_EQ(GameLogic::ClockText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ClockText,
                         ::testing::Values(ClockCase{129, "02:09:00"}, ClockCase{61.5f, "01:01:50"},
                                           ClockCase{0, "00:00:00"}, ClockCase{4.999f, "00:04:99"},
                                           ClockCase{605.25f, "10:05:25"},
                                           // Below zero the clock runs on, its size behind a minus sign.
                                           ClockCase{-1.5f, "-00:01:50"}, ClockCase{-0.004f, "00:00:00"}));

// ---- the timeline of a phase whose message delay runs

class FreeFlightTest : public FreeFlightRun {};

struct Moment {
    double at;
    const char* what;
};

struct PhaseTimeline {
    int phase;
    const char* spawnZone;
    double spawnStep;  // when the phase's pickups appear
};

void PrintTo(const PhaseTimeline& c, std::ostream* out) {
    *out << "phase " << c.phase;
}

class Timeline : public FreeFlightRun, public ::testing::WithParamInterface<PhaseTimeline> {
  protected:
    bool placed() {
        const Vec3 rig = at("Player").transform().position();
        const Vec3 zone = at(std::string("Spawn Zones/") + GetParam().spawnZone).transform().position();
        return distance(rig, zone) < 1e-3f;
    }
};

TEST_P(Timeline, FadePlacingMotionMessageRivalsAndSpawnStepComeAtTheirTimes) {
    const PhaseTimeline& c = GetParam();
    startAt(c.phase, true, [&c](GameLogic& l) {
        l.SphereTransform->transform().setPosition({0, 400, -600});  // clear of the ground
        if (c.phase == 2) {                                          // as the feather hunt leaves them
            l.Checkpoint_spawn = false;
            l.ch_idx = 8;
        }
    });  // clear of the ground
    // 0 s: the fade panel, trails hidden, the phase written back (no holder here: nothing to write).
    EXPECT_TRUE(shown("Canvas/Fade Panel"));
    EXPECT_FALSE(shown("Player/Main Camera/Eagle/Trail Left"));
    EXPECT_FALSE(shown("Canvas/Phase Message"));
    EXPECT_EQ(shown("Race/Targets/Race Target 1"), c.phase == 2);

    runTo(1.95);
    EXPECT_FALSE(placed());
    runTo(2.02);
    EXPECT_TRUE(placed());
    EXPECT_FALSE(logic->moving);
    runTo(2.08);
    EXPECT_FALSE(logic->moving);
    runTo(2.12);
    EXPECT_TRUE(logic->moving);
    EXPECT_TRUE(shown("Player/Main Camera/Eagle/Trail Left"));
    EXPECT_TRUE(shown("Player/Main Camera/Eagle/Trail Right"));

    runTo(3.45);
    EXPECT_FALSE(shown("Canvas/Phase Message"));
    runTo(3.55);
    EXPECT_TRUE(shown("Canvas/Phase Message"));

    runTo(6.45);
    EXPECT_FALSE(shown("Rival Race/Rival Target"));
    runTo(6.55);
    EXPECT_EQ(shown("Rival Race/Rival Target"), c.phase == 2);
    EXPECT_EQ(shown("Rival Race/Rival 1"), c.phase == 2);

    runTo(c.spawnStep - 0.05);
    EXPECT_TRUE(shown("Canvas/Phase Message"));
    EXPECT_TRUE(shown("Canvas/Fade Panel"));
    EXPECT_EQ(goldCheckpoints(), 0);
    EXPECT_FALSE(shown("Feathers/Feather 1: Over the Lake"));
    EXPECT_FALSE(shown("Race/Turbo Pickups/Turbo 1"));
    runTo(c.spawnStep + 0.05);
    EXPECT_FALSE(shown("Canvas/Phase Message"));
    EXPECT_FALSE(shown("Canvas/Fade Panel"));
    EXPECT_EQ(goldCheckpoints(), c.phase == 0 ? 1 : 0);
    EXPECT_EQ(shown("Feathers/Feather 1: Over the Lake"), c.phase == 1);
    EXPECT_EQ(shown("Feathers/Feather 8: Behind the North-East Stack"), c.phase == 1);
    EXPECT_EQ(shown("Player/Main Camera/Bonus Holder"), c.phase == 1);
    EXPECT_EQ(shown("Race/Turbo Pickups/Turbo 5"), c.phase == 2);
}

INSTANTIATE_TEST_SUITE_P(Phases, Timeline,
                         ::testing::Values(PhaseTimeline{0, "Explore", 8.5},
                                           PhaseTimeline{1, "Feather Hunt", 9.5},
                                           PhaseTimeline{2, "Race", 8.5}),
                         [](const auto& info) { return std::string(info.param.spawnZone).substr(0, 4); });

TEST_F(FreeFlightTest, WithoutTheDelayTheFirstMessageShowsOnTheFirstFrameAndTheSpawnStep5sLater) {
    startAt(0);
    EXPECT_TRUE(shown("Canvas/Phase Message"));
    EXPECT_EQ(text("Canvas/Phase Message"), "Explore the world with checkpoints");
    EXPECT_TRUE(logic->Checkpoint_spawn);
    runTo(4.95);
    EXPECT_EQ(goldCheckpoints(), 0);
    runTo(5.05);
    EXPECT_EQ(goldCheckpoints(), 1);
    EXPECT_EQ(logic->ch_idx, 0);
}

// ---- explore

TEST_F(FreeFlightTest, CheckpointsInQuickSuccessionComeOneAFrameAndThe15thEndsExploring) {
    // More waypoints than the phase uses: the scene's 15 and one more.
    startAt(0, false, [this](GameLogic& l) {
        Entity& extra = engine.createEntity("Extra Waypoint");
        extra.transform().setPosition({0, 200, 0});
        l.Checkpoint_waypoints.emplace_back(&extra);
    });
    runTo(5.05);
    for (int i = 0; i < 15; ++i) {
        Entity* checkpoint = standingCheckpoint();
        ASSERT_NE(checkpoint, nullptr) << "checkpoint " << i;
        ASSERT_EQ(logic->ch_idx, i);
        const Vec3 waypoint =
            logic->Checkpoint_waypoints[static_cast<std::size_t>(i)]->transform().position();
        EXPECT_LT(distance(checkpoint->parent()->transform().position(), waypoint), 1e-3f);
        collect(*checkpoint);
        EXPECT_FLOAT_EQ(logic->Equ_Points, 500.f * static_cast<float>(i + 1));
        engine.frame();  // the next one appears on the frame after
    }
    // The 15th checkpoint (index 14) ended the phase in that frame: the feather hunt opened at once.
    EXPECT_EQ(logic->gameMode, 1);
    EXPECT_TRUE(logic->GL_Mes_View);
    // The frame that ended the phase still made the copy at the extra waypoint (its spawn step runs
    // before the phase change); it stays, unused, through the later phases.
    EXPECT_EQ(goldCheckpoints(), 1);
    EXPECT_EQ(logic->ch_idx, 15);
    ASSERT_NE(standingCheckpoint(), nullptr);
    EXPECT_LT(distance(standingCheckpoint()->parent()->transform().position(), Vec3(0, 200, 0)), 1e-3f);
    EXPECT_EQ(text("Canvas/Phase Message"), "Let's find 8 blue feathers");
    EXPECT_EQ(at("Player/Main Camera/Points Text").get<WorldText>()->text, "Feathers left: 8");
}

TEST_F(FreeFlightTest, GoldAndTurboShareOneBonusClockAndTheTurboFallsFrom15AboveTheBaseToIt) {
    startAt(2);
    runTo(5.1);  // past the race's spawn step: the turbo pickups stand
    const float base = logic->SpInc;
    ASSERT_FLOAT_EQ(base, 25);
    const WorldText& clock = *at("Player/Main Camera/Bonus Holder/Bonus Text").get<WorldText>();

    // A turbo alone: 15 above the base at first, down to the base in 5 s ("Turbo: " on the clock).
    collect(at("Race/Turbo Pickups/Turbo 1"));
    EXPECT_FLOAT_EQ(logic->TimeBonus, 5);
    EXPECT_TRUE(logic->turbo);
    EXPECT_FLOAT_EQ(logic->Equ_Points, 100);
    engine.frame();
    EXPECT_NEAR(logic->thrust, base + 15, 0.1f);
    EXPECT_TRUE(shown("Player/Main Camera/Bonus Holder"));
    EXPECT_EQ(clock.text.substr(0, 7), "Turbo: ");
    runTo(7.6);
    EXPECT_NEAR(logic->thrust, base + 7.5f, 0.2f);
    runTo(10.2);
    EXPECT_FALSE(logic->turbo);
    EXPECT_FALSE(shown("Player/Main Camera/Bonus Holder"));
    EXPECT_FLOAT_EQ(logic->TimeBonus, 0);
    EXPECT_NEAR(logic->thrust, base, 0.07f);  // the last step's value, written before the clamp
    EXPECT_EQ(clock.text, "Turbo: 00:00:00");

    // A gold bonus with its clock, then a turbo on top: the turbo restarts the one shared clock at 5,
    // and both count it down, the gold bonus per frame and the turbo per physics step.
    logic->GoldBonus = true;
    logic->TimeBonus = 5;
    runTo(11.2);
    EXPECT_NEAR(logic->TimeBonus, 4, 0.02f);
    EXPECT_EQ(clock.text.substr(0, 7), "Bonus: ");
    collect(at("Race/Turbo Pickups/Turbo 2"));
    EXPECT_FLOAT_EQ(logic->TimeBonus, 5);
    runTo(12.2);
    EXPECT_NEAR(logic->TimeBonus, 3, 0.05f);
    runTo(13.8);
    EXPECT_FALSE(logic->turbo);
    EXPECT_FALSE(logic->GoldBonus);
}

// ---- the boost

TEST_F(FreeFlightTest, ThreeQuickPressesAndAHoldFly42) {
    startAt(0);
    runTo(2.5);
    for (int i = 0; i < 2; ++i) {
        pressScreen();
        releaseScreen();
    }
    pressScreen();
    engine.runFrames(3);
    EXPECT_FLOAT_EQ(logic->SpInc, 28);
    EXPECT_FLOAT_EQ(logic->thrust, 42);
    EXPECT_FLOAT_EQ(logic->TimeFlupps, 10);  // held: every frame sets it to 10, every step starts a beat
    EXPECT_TRUE(logic->EagleFlight);
    EXPECT_TRUE(at("Player/Main Camera/Eagle").get<ClipAnimation>()->IsPlaying("Armature|Fly_main"));
}

TEST_F(FreeFlightTest, AReleaseAt26DecaysFrom39To25InAbout108sThenTheBaseIs25Again) {
    startAt(0);
    runTo(2.5);
    pressScreen();
    engine.frame();
    ASSERT_FLOAT_EQ(logic->thrust, 39);
    releaseScreen();
    double seconds = 1.0 / 60.0;
    while (logic->clicked && seconds < 3) {
        engine.frame();
        seconds += 1.0 / 60.0;
    }
    EXPECT_NEAR(seconds, 14.0 / 13.0, 0.04);
    EXPECT_FLOAT_EQ(logic->thrust, 25);
    EXPECT_FLOAT_EQ(logic->SpInc, 25);
    EXPECT_TRUE(logic->RandomizeFlups);
}

TEST_F(FreeFlightTest, SpaceAndPadAPressTheScreenThroughTheInputLayer) {
    startAt(0);
    runTo(2.5);
    engine.input().feedButton("Sprint", true, InputSource::Keyboard);
    engine.frame();
    EXPECT_FLOAT_EQ(logic->SpInc, 26);
    engine.input().feedButton("Sprint", false, InputSource::Keyboard);
    engine.frame();
    EXPECT_TRUE(logic->cooldown);
    engine.input().feedButton("Sprint", true, InputSource::Gamepad);
    engine.frame();
    EXPECT_FLOAT_EQ(logic->SpInc, 27);
    EXPECT_FALSE(logic->cooldown);
}

// ---- the feather hunt

TEST_F(FreeFlightTest, TheFeatherClockStartsAt020900CountsBeforeTheFeathersAndRunsOnBelowZero) {
    startAt(1);
    EXPECT_EQ(at("Player/Main Camera/Bonus Holder/Bonus Text").get<WorldText>()->text.substr(0, 11),
              "Time left: ");
    EXPECT_NEAR(logic->TimeLeft, 129 - 1.0 / 60.0, 1e-3);
    runTo(5.95);
    EXPECT_FALSE(shown("Feathers/Feather 1: Over the Lake"));
    EXPECT_NEAR(logic->TimeLeft, 129 - 6, 0.05);
    runTo(6.05);
    EXPECT_TRUE(shown("Feathers/Feather 1: Over the Lake"));
    EXPECT_EQ(logic->ch_idx, 8);  // the loop that shows them leaves it at the number of feathers

    logic->TimeLeft = 0.5f;
    runTo(7.1);
    EXPECT_LT(logic->TimeLeft, 0);
    EXPECT_EQ(logic->gameMode, 1);  // nothing happens at zero
    EXPECT_EQ(at("Player/Main Camera/Bonus Holder/Bonus Text").get<WorldText>()->text.substr(0, 12),
              "Time left: -");
}

TEST_F(FreeFlightTest, FeathersCountDownAndTheLastOneOpensTheRace) {
    startAt(1);
    runTo(6.05);
    for (const Ref<Entity>& feather : logic->CheckPoint_Finding_Feathers)
        collect(*feather);
    EXPECT_FLOAT_EQ(logic->Feather_left, 0);
    EXPECT_FLOAT_EQ(logic->Equ_Points, 8 * 300);
    engine.frame();
    EXPECT_EQ(logic->gameMode, 2);
    EXPECT_FALSE(shown("Player/Main Camera/Bonus Holder"));
    EXPECT_TRUE(shown("Race/Targets/Race Target 1"));
    EXPECT_EQ(at("Player/Main Camera/Points Text").get<WorldText>()->text, "Points: 2400");
}

// ---- the race

TEST_F(FreeFlightTest, TheRunningIndexCarriesFromTheFeatherLoopIntoTheRaceUntilItsSpawnStep) {
    startAt(2, true, [](GameLogic& l) {
        l.ch_idx = 8;
        l.Checkpoint_spawn = false;
    });
    runTo(2.1);
    // The first target passed before the race's spawn step advances from the feather loop's 8.
    collect(at("Race/Targets/Race Target 1/Gate"));
    EXPECT_FALSE(shown("Race/Targets/Race Target 1"));  // hidden, not destroyed
    engine.frame();
    EXPECT_EQ(logic->ch_idx, 9);
    EXPECT_TRUE(shown("Race/Targets/Race Target 10"));
    runTo(8.55);
    EXPECT_EQ(logic->ch_idx, 0);  // the spawn step starts it over
}

TEST_F(FreeFlightTest, The16thTargetEndsTheRunOnTheLogoAndTheFirstSceneLoadsASecondLater) {
    startAt(2);
    runTo(5.1);
    for (int i = 0; i < 16; ++i) {
        Entity& target = at("Race/Targets/Race Target " + std::to_string(i + 1));
        ASSERT_TRUE(target.activeInHierarchy()) << i;
        collect(at("Race/Targets/Race Target " + std::to_string(i + 1) + "/Gate"));
        engine.frame();
    }
    EXPECT_TRUE(shown("Canvas/Logo"));
    EXPECT_FALSE(shown("Player/Main Camera/Points Text"));
    EXPECT_FALSE(logic->ShowEnding);
    EXPECT_FLOAT_EQ(logic->Equ_Points, 0);  // race targets give nothing
    EXPECT_EQ(frameUntilSceneChanges(70), "FreeFlightMenu");
}

// ---- pause, the exits and the fall

TEST_F(FreeFlightTest, EscapePausesWithCursorAndPanelAndResumesAndLeavingWhilePausedStillLoads) {
    startAt(0);
    engine.input().feedKey("Escape", true);
    engine.frame();
    engine.input().feedKey("Escape", false);
    EXPECT_TRUE(logic->paused);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_TRUE(shown("Canvas/Pause Panel"));
    EXPECT_TRUE(shown("Canvas/Cursor"));
    const float clock = logic->Spawn_time_checkpoint;
    engine.runSeconds(2);
    EXPECT_FLOAT_EQ(logic->Spawn_time_checkpoint, clock);  // the timers stand still

    logic->Resume();
    EXPECT_FALSE(logic->paused);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/Pause Panel"));

    engine.input().feedKey("Escape", true);
    engine.frame();
    ASSERT_FLOAT_EQ(timeScale(), 0);
    logic->MainMenu();
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_EQ(frameUntilSceneChanges(70), "FreeFlightMenu");
    EXPECT_GT(engine.clock().time(), 0.99);
}

// Restart or Main Menu on the pause panel leads on a second later; until then the panel takes no more
// presses, so a second choice cannot start a second load over the first.
TEST_F(FreeFlightTest, AfterAChoiceOnThePausePanelItTakesNoMorePresses) {
    startAt(0);
    engine.input().feedKey("Escape", true);
    engine.frame();
    engine.input().feedKey("Escape", false);
    ASSERT_TRUE(shown("Canvas/Pause Panel"));
    UiSystem& ui = *UiSystem::of(engine);
    ASSERT_TRUE(ui.click(*at("Canvas/Pause Panel/Card/Restart Button").get<Button>()));
    engine.frame();
    std::string whyNot;
    EXPECT_FALSE(ui.click(*at("Canvas/Pause Panel/Card/Menu Button").get<Button>(), &whyNot));
    EXPECT_EQ(whyNot, "the button's screen is being left");
    EXPECT_EQ(frameUntilSceneChanges(70), "FreeFlight") << "the restart, not the main menu";
}

TEST_F(FreeFlightTest, AFallPutsThePlayerBackAndReloadsUnlessALoadWasAskedFor) {
    startAt(0);
    runTo(3);
    at("Player").transform().setPosition({100, 50, 100});
    at("Player/Main Camera").get<game::CameraRotation>()->yaw = 40;
    logic->ResetByFall(5, 0);
    EXPECT_LT(distance(at("Player").transform().position(), at("Spawn Zones/Explore").transform().position()),
              1e-3f);
    EXPECT_FLOAT_EQ(at("Player/Main Camera").get<game::CameraRotation>()->yaw, 0);
    EXPECT_FALSE(logic->moving);
    EXPECT_TRUE(shown("Canvas/Fade Panel"));
    engine.runSeconds(0.25);
    EXPECT_EQ(engine.activeSceneName(), "FreeFlight");
    const auto* before = logic;
    engine.runSeconds(0.1);
    EXPECT_NE(engine.findFirst<GameLogic>(), before);      // reloaded after 0.3 s, whatever the argument
    EXPECT_EQ(engine.input().mirroredButton(), "Sprint");  // the new rig's Space still presses the screen

    // Once a load has been asked for, a fall does not reload.
    logic = engine.findFirst<GameLogic>();
    engine.frame();
    logic->Option(10, 0);
    logic->ResetByFall(0, 0);
    const auto* current = engine.findFirst<GameLogic>();
    engine.runSeconds(1);
    EXPECT_EQ(engine.findFirst<GameLogic>(), current);
}

TEST_F(FreeFlightTest, TouchingTheGroundResetsTheRunAtThePhaseReached) {
    startAt(1);
    runTo(3);
    const Entity* eagle = &at("Player/Main Camera/Eagle");
    at("Player").transform().setPosition({0, -5, 0});  // into the ground under the summit
    engine.runSeconds(0.1);
    EXPECT_FALSE(logic->moving);
    engine.runSeconds(0.3);
    EXPECT_NE(engine.findByPath("Player/Main Camera/Eagle"), eagle);
    EXPECT_EQ(engine.findFirst<GameLogic>()->gameMode, 0);  // no holder here: the scene's own phase
}

}  // namespace
}  // namespace eyrie::testing

namespace eyrie::testing {
namespace {

// ---- the race as a player sees it

struct RaceStart {
    const char* name;
    bool fromFeatherHunt;  // the spawn step of the hunt has run: the rivals come 3 s after the message
    double rivalsOut;
};

void PrintTo(const RaceStart& c, std::ostream* out) {
    *out << c.name;
}

class RaceRivals : public FreeFlightRun, public ::testing::WithParamInterface<RaceStart> {
  protected:
    static constexpr const char* kRivals[2] = {"Rival Race/Rival 1", "Rival Race/Rival 2"};
    Vec3 rival(int i) { return at(kRivals[i]).transform().position(); }
};

// Started from the menu (or restarted) the rivals come out at 3 s, as the step timer passes 3 before
// the message; after the feather hunt at 6.5 s. Either way a player flying on from the spawn zone has
// both in sight (not specks on the horizon) while they fly off along the line at a bird's pace.
TEST_P(RaceRivals, ComeOutWithinSightOfThePlayerAndFlyTheLineClearOfTheGround) {
    const RaceStart& c = GetParam();
    startAt(2, c.fromFeatherHunt, [&c](GameLogic& l) {
        if (c.fromFeatherHunt) {
            l.Checkpoint_spawn = false;
            l.ch_idx = 8;
        }
    });
    runTo(c.rivalsOut - 0.05);
    ASSERT_FALSE(shown(kRivals[0]));
    runTo(c.rivalsOut + 0.05);
    ASSERT_TRUE(shown(kRivals[0]));
    ASSERT_TRUE(shown(kRivals[1]));
    for (double until = c.rivalsOut + 6; sinceStart() < until;) {
        engine.frame();
        for (int i = 0; i < 2; ++i)
            EXPECT_LT(distance(rival(i), at("Player").transform().position()), 100.f) << kRivals[i];
    }

    // The rest of the line, the player held still high above it: the rivals stay clear of the canyons
    // and never leap (at most 50 m/s, the pace that closes the starting gap).
    const Terrain* ground = at("World/Canyons").get<Terrain>();
    ASSERT_NE(ground, nullptr);
    logic->thrust = 0;
    Vec3 last[2] = {rival(0), rival(1)};
    float lowest = 1e9f;
    float fastest = 0;
    while (sinceStart() < c.rivalsOut + 175) {
        at("Player").transform().setPosition({0, 400, -600});
        engine.frame();
        for (int i = 0; i < 2; ++i) {
            const Vec3 p = rival(i);
            lowest = std::min(lowest, p.y - ground->heightAt(p.x, p.z));
            fastest = std::max(fastest, distance(p, last[i]) * 60);
            last[i] = p;
        }
    }
    EXPECT_GT(lowest, 30.f);
    EXPECT_LT(fastest, 50.f);
}

// Each phase places the player facing +Z; one who flies on without steering must have open air ahead
// until 10 s after the phase's pickups show, or a new player meets a cliff before seeing what to chase.
TEST_F(FreeFlightTest, EachSpawnZoneFacesOpenAirUntilThePickupsHaveShown) {
    startAt(0);
    const Terrain* ground = at("World/Canyons").get<Terrain>();
    ASSERT_NE(ground, nullptr);
    for (const PhaseTimeline& phase :
         {PhaseTimeline{0, "Explore", 8.5}, PhaseTimeline{1, "Feather Hunt", 9.5},
          PhaseTimeline{2, "Race", 8.5}}) {
        const Vec3 zone = at(std::string("Spawn Zones/") + phase.spawnZone).transform().position();
        const float reach = static_cast<float>(phase.spawnStep + 10 - 2.1) * 25;
        for (float d = 0; d <= reach; d += 5)
            EXPECT_LT(ground->heightAt(zone.x, zone.z + d), zone.y - 15)
                << phase.spawnZone << " +" << d << " m";
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, RaceRivals,
                         ::testing::Values(RaceStart{"FromTheMenu", false, 3.0},
                                           RaceStart{"AfterTheFeatherHunt", true, 6.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
