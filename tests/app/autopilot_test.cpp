// The unattended pilot. Unit cases fly a small rig built here: a camera turned and carried by a
// stand-in for the game's flight controller (the axes turn it 2 degrees per frame, the rig flies along
// its forward at 25 units per second, 39 with "Sprint" held), an eagle 6 ahead and 1.4 below it, a
// level root with its targets and, where it matters, a ridge of terrain. The end-to-end cases fly
// every level of the real "GamePlay" and "FishingGameplay" scenes to their completion.
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/engine_modules.h"
#include "app/scenario/runner.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/flying/CheckPoints.h"
#include "game/flying/FishtoCatchScript.h"
#include "game/flying/LevelManagerScript.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::app {
namespace {

using test_names::PrintTo;

using game::CheckPoints;
using game::FishtoCatchScript;
using game::LevelManagerScript;

// Flies the way the game's camera steering and flight controller do, reduced to what the pilot
// relies on.
struct StandInFlight : Component {
    // The transform that is carried. This component sits on the camera, so turning the camera
    // leaves the rig's own rotation alone while every step moves the rig along the camera's
    // forward.
    Entity* rig = nullptr;
    // Degrees, summed without any limit. Since nothing here stops the pitch from going over the
    // top, the 60 degrees that the approach cases check have to come from the pilot's own
    // commands.
    float yaw = 0, pitch = 0;
    void onFrame() override {
        const InputLayer& input = engine().input();
        // An axis at 1 turns 120 degrees a second at 60 frames a second. At 25 units per second
        // that makes a circle of radius 25 / 2.09, about 12 units, and a target inside it cannot
        // be reached by turning alone.
        yaw += 2 * input.getAxis("Horizontal");
        pitch -= 2 * input.getAxis("Vertical");
        transform().setEuler({pitch, yaw, 0});
    }
    void onPhysicsStep() override {
        const float speed = engine().input().getButton("Sprint") ? 39.f : 25.f;
        Transform& t = rig->transform();
        // The 0.02 is the step's length in seconds: 0.5 units per step at 25, 0.78 at 39.
        t.setPosition(t.position() + transform().forward() * speed * 0.02f);
    }
};

// The rig of the unit cases, nested as Player, Main Camera, Eagle: moving the player carries all
// three, and turning the camera swings the eagle around it. The entities belong to the engine, so
// the raw pointers hold only as long as this fixture's engine does.
class PilotTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    Entity* rig = nullptr;
    Entity* camera = nullptr;
    Entity* eagle = nullptr;
    Entity* levelRoot = nullptr;
    StandInFlight* flight = nullptr;
    CheckPoints* course = nullptr;
    LevelManagerScript* manager = nullptr;
    Autopilot* pilot = nullptr;

    void SetUp() override {
        prepareEngine(engine, AudioOutput::Silent);
        // Kept in memory, so each case starts from keys that were never written and leaves nothing
        // behind for the next one.
        engine.setStore(ProgressStore::inMemory());
        rig = &engine.createEntity("Player");
        rig->transform().setPosition({0, 40, 0});
        camera = &engine.createEntity("Main Camera", rig);
        camera->setTag("MainCamera");
        camera->add<Camera>();
        flight = &camera->add<StandInFlight>();
        flight->rig = rig;
        eagle = &engine.createEntity("Eagle", camera);
        // With the rig at height 40 the eagle starts at (0, 38.6, 6) in the world, below the
        // height the targets at 40 are placed at.
        eagle->transform().setLocalPosition({0, -1.4f, 6});
        auto& sphere = eagle->add<SphereCollider>();
        // fly() subtracts the same 1.2 to find the eagle's underside, so the two numbers must
        // change together.
        sphere.radius = 1.2f;
        sphere.isTrigger = true;
        // The course and the manager only answer questions here; their own frame steps stay off.
        course = &eagle->add<CheckPoints>();
        course->setEnabled(false);
        // The static instance is pointed at this rig's course, so the nest and the carrying flag a
        // case sets on `course` are the ones found through it.
        CheckPoints::instance = Ref<CheckPoints>(course);
        levelRoot = &engine.createEntity("Level 1");
        Entity& managerObject = engine.createEntity("LevelManager");
        manager = &managerObject.add<LevelManagerScript>();
        manager->setEnabled(false);
        manager->levels.resize(1);
        manager->levels[0].level = Ref<Entity>(levelRoot);
        // Level numbers count from 1 and the vector from 0: level 1 is levels[0], the only entry
        // here.
        manager->levelPrefs = 1;
        LevelManagerScript::instance = Ref<LevelManagerScript>(manager);
        // Installed last, once the camera, course and manager exist. The cases that fly engage it
        // themselves; those about target choice only call pickTarget().
        pilot = &Autopilot::install(engine);
    }

    // A target with a trigger ball, under `parent`; a fish gets its visible model as first child.
    Entity& target(std::string name, const Vec3& position, Entity* parent, bool fish = false) {
        Entity& e = engine.createEntity(std::move(name), parent);
        // Set in world space after the parent is given, so a case can write world coordinates
        // whatever the target hangs under.
        e.transform().setPosition(position);
        auto& ball = e.add<SphereCollider>();
        ball.radius = 3;
        ball.isTrigger = true;
        if (fish) {
            e.add<FishtoCatchScript>();
            // Whether this child is active is what separates a shown fish from a caught one. The
            // cases reach it as the fish's first child, so nothing may be added under the fish
            // before it.
            engine.createEntity("Model", &e);
        }
        return e;
    }
    Entity& fish(const Vec3& position) { return target("Fish", position, levelRoot, true); }

    Vec3 eaglePosition() const { return eagle->transform().position(); }

    // A ground of height 0 from x -300..300, z -300..700 with a ridge `height` high across z 100..160.
    HeightfieldCollider& ridge(float height) {
        Entity& ground = engine.createEntity("Ground");
        ground.setTag("Terrain");
        ground.transform().setPosition({-300, 0, -300});
        Heightfield field;
        // These are samples, not cells: 61 columns 10 apart span 600 units and 101 rows span 1000,
        // which gives the ranges above.
        field.columns = 61;
        field.rows = 101;
        field.cellSize = 10;
        for (int row = 0; row < field.rows; ++row) {
            // Row 40 lies at -300 + 400 = 100 and row 46 at 160, so seven rows are raised; the
            // samples at z 90 and 170 are back at 0. Heights are pushed row by row, with x running
            // fastest.
            const float z = -300.f + 10.f * static_cast<float>(row);
            for (int column = 0; column < field.columns; ++column)
                field.heights.push_back(z >= 100 && z <= 160 ? height : 0.f);
        }
        auto& collider = ground.add<HeightfieldCollider>();
        collider.setHeightfield(field);
        return collider;
    }

    // What one flight showed, gathered after every frame. The two distances start at the largest
    // float so that the first frame's values replace them.
    struct FlightRecord {
        float closest = std::numeric_limits<float>::max();          // eagle to aim point
        float lowestClearance = std::numeric_limits<float>::max();  // eagle's underside over the ground
        bool sprinted = false;
        bool sprintingAtClosest = false;
        bool pulledUp = false;  // before the closest approach
        float steepest = 0;     // degrees of the camera's climb or dive
    };

    // Flies until the eagle has passed through `aim` (or `frames` run out).
    FlightRecord fly(const Vec3& aim, int frames, const HeightfieldCollider* ground = nullptr) {
        FlightRecord record;
        // Latches once the pilot pulls up, but reaches the record only when a new closest distance
        // is set. A climb that begins after the target has been passed therefore does not count.
        bool pulledUp = false;
        for (int i = 0; i < frames; ++i) {
            engine.frame();
            const Vec3 at = eaglePosition();
            const float d = distance(at, aim);
            pulledUp |= pilot->lastCommand().pullingUp;
            if (d < record.closest) {
                record.closest = d;
                // Overwritten at each new closest distance, so what remains at the end is the
                // Sprint state at the nearest point of the whole flight.
                record.sprintingAtClosest = pilot->lastCommand().sprint;
                record.pulledUp = pulledUp;
            }
            record.sprinted |= pilot->lastCommand().sprint;
            // The forward vector has length 1, so the arcsine of its y is the angle to the
            // horizon: 0.5 gives 30 degrees. The clamp keeps a rounding error past 1 from turning
            // the result into NaN, and the absolute value treats climbs and dives alike.
            const float climb = std::abs(std::asin(std::clamp(camera->transform().forward().y, -1.f, 1.f)));
            record.steepest = std::max(record.steepest, climb * 57.2958f);
            if (ground) {
                // Heights are looked up from the ground's own corner at (-300, -300), so an eagle
                // at x 0, z 6 asks for 300, 306. The ground lies at y 0, which lets the world
                // height be compared with the result directly.
                const Vec3 local = at - ground->entity().transform().position();
                record.lowestClearance = std::min(
                    record.lowestClearance, at.y - 1.2f - ground->heightfield().heightAt(local.x, local.z));
            }
            // Both halves matter: stopping as soon as the eagle is within 1 would cut the approach
            // short of its nearest point. A flight that never gets that close uses up all its
            // frames.
            if (record.closest < 1 && d > 20)
                break;  // through it and away
        }
        return record;
    }
};

// ---- what it flies toward

struct TargetCase {
    const char* name;
    // Set as the course's isCatchPrey; it has to win even when a shown fish of this level is near.
    bool carrying;
    bool fishShown;
    bool fishInThisLevel;
    const char* expected;
};

class TargetChoice : public PilotTest, public ::testing::WithParamInterface<TargetCase> {};

// Every case has the same two checkpoints and nest, and only the fish and the carrying flag vary.
// The second checkpoint is inactive, so the first is the course's only open step.
TEST_P(TargetChoice, NestWhileCarryingElseAShownFishOfTheLevelElseTheCourse) {
    const TargetCase& c = GetParam();
    Entity& first = target("Checkpoint 1", {0, 40, 200}, levelRoot);
    Entity& second = target("Checkpoint 2", {0, 40, 400}, levelRoot);
    second.setActive(false);
    manager->levels[0].checkPoints = {Ref<Entity>(&first), Ref<Entity>(&second)};
    Entity& nest = target("Nest", {50, 30, 50}, nullptr);
    course->nest = Ref<Entity>(&nest);
    Entity& otherLevel = engine.createEntity("Level 2");
    // About 92 units from the eagle, against 194 for Checkpoint 1. A fish under the other level is
    // thus nearer than the course, and only its parent rules it out.
    Entity& prey = target("Fish", {-40, 2, 80}, c.fishInThisLevel ? levelRoot : &otherLevel, true);
    prey.children().front()->setActive(c.fishShown);
    course->isCatchPrey = c.carrying;

    Entity* picked = pilot->pickTarget();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->name(), c.expected);
}

// The three flags read carrying, fish shown, fish in this level. The first three rows leave the
// nest out of play, and the last shows that it beats a fish that would otherwise be picked.
INSTANTIATE_TEST_SUITE_P(Cases, TargetChoice,
                         ::testing::Values(TargetCase{"ShownFish", false, true, true, "Fish"},
                                           TargetCase{"CaughtFish", false, false, true, "Checkpoint 1"},
                                           TargetCase{"FishOfAnotherLevel", false, true, false,
                                                      "Checkpoint 1"},
                                           TargetCase{"Carrying", true, true, true, "Nest"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The far fish is created first, about 395 units away against 68, so taking the first one found
// would fail.
TEST_F(PilotTest, OfTwoShownFishTheNearerOne) {
    fish({0, 10, 400});
    Entity& near = fish({30, 10, 60});
    EXPECT_EQ(pilot->pickTarget(), &near);
}

// ---- flying there

struct ApproachCase {
    const char* name;
    Vec3 offset;  // of the target from the eagle at the start, the rig facing +Z
    // The budget, not an expected time: at 60 frames a second 600 is ten seconds and 2400 is
    // forty.
    int frames;
    bool invertedSteering;
    bool sprints;
};

class Approach : public PilotTest, public ::testing::WithParamInterface<ApproachCase> {};

// Passing through a trigger of radius 3 needs the eagle's middle well inside it; the pilot brings
// it within a unit of the centre from any side, including one too close to turn into at once.
TEST_P(Approach, FliesTheEagleThroughTheTargetsCentre) {
    const ApproachCase& c = GetParam();
    // Flips the vertical axis as the player's setting does, and the pilot has to arrive all the
    // same.
    engine.input().setInvertVertical(c.invertedSteering);
    engine.frame();
    Entity& prey = fish(eaglePosition() + c.offset);
    pilot->setEngaged(true);
    const FlightRecord record = fly(pilot->aimPoint(prey), c.frames);
    EXPECT_LT(record.closest, 1.0f);
    EXPECT_LE(record.steepest, 60.5f) << "it never steers steeper than 60 degrees, nor over the top";
    // Checked both ways: a near target must be reached without Sprint just as a far one must use
    // it.
    EXPECT_EQ(record.sprinted, c.sprints);
    EXPECT_FALSE(record.sprintingAtClosest) << "it lets go of Sprint before it arrives";
}

// The targets flown to without Sprint start at most about 125 units away, those with it 151 and
// 701. InsideTheTurn starts 9.5 units away, within the turning circle of about 12, so it gets a
// long budget for coming round again.
INSTANTIATE_TEST_SUITE_P(Cases, Approach,
                         ::testing::Values(ApproachCase{"Ahead", {0, 0, 90}, 600, false, false},
                                           ApproachCase{"RightAndUp", {120, 30, 20}, 1200, false, false},
                                           ApproachCase{"Behind", {0, -20, -150}, 1500, false, true},
                                           ApproachCase{"InsideTheTurn", {9, 0, 3}, 1500, false, false},
                                           ApproachCase{"AboveInverted", {20, 35, 30}, 1200, true, false},
                                           ApproachCase{"FarAhead", {40, 10, 700}, 2400, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the ground

struct GroundCase {
    const char* name;
    Vec3 target;  // world position; the ridge of height 60 lies across z 100..160, the eagle at y 40
    // Whether the pilot must pull up before it reaches the target; what it does about the ridge
    // afterwards is left open.
    bool pullsUp;
};

class Ground : public PilotTest, public ::testing::WithParamInterface<GroundCase> {};

// Straight flight at the start height of 38.6 would run into the ridge of 60. The targets before
// the ridge check the opposite: that the pilot does not mistake a low target for ground to avoid.
TEST_P(Ground, ClimbsOverARidgeInTheWayAndStillReachesATargetOnTheGround) {
    const GroundCase& c = GetParam();
    const HeightfieldCollider& ground = ridge(60);
    engine.frame();
    Entity& prey = fish(c.target);
    pilot->setEngaged(true);
    const Vec3 aim = pilot->aimPoint(prey);
    // A target at height 1 flown through exactly would put the eagle's underside at 1 - 1.2 =
    // -0.2, below the ground. The closest distance is therefore measured to the aim point, not to
    // the target.
    EXPECT_GE(aim.y, c.target.y) << "a target on the ground is aimed at above it";
    const FlightRecord record = fly(aim, 2400, &ground);
    EXPECT_LT(record.closest, 1.0f);
    EXPECT_GT(record.lowestClearance, 0.5f) << "the eagle never touches the ground";
    EXPECT_EQ(record.pulledUp, c.pullsUp);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ground,
                         ::testing::Values(GroundCase{"BeyondTheRidge", {0, 40, 300}, true},
                                           GroundCase{"OnTheGroundBeforeIt", {0, 1, 60}, false},
                                           GroundCase{"LowBeforeIt", {30, 12, 80}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what it touches

TEST_F(PilotTest, FeedsOnlyItsOwnAxesAndSprintMovesNothingAndLetsGoWhenOff) {
    flight->setEnabled(false);  // nothing turns or carries the camera
    fish({200, 40, 600});
    // Fed under the script's source, so that the end of the case can tell the pilot's own values,
    // which go, from someone else's, which stay.
    engine.input().feedAxis("Vertical", 0.3f, InputSource::Script);
    const Vec3 rigAt = rig->transform().position();
    const Quat cameraTurn = camera->transform().rotation();
    pilot->setEngaged(true);
    engine.runFrames(5);
    InputLayer& input = engine.input();
    // The fish is 200 to the right and 594 ahead of the eagle, about 19 degrees off, and that
    // already calls for more than half the axis.
    EXPECT_GT(input.getAxis("Horizontal"), 0.5f) << "the target lies to the right";
    EXPECT_EQ(rig->transform().position(), rigAt);
    EXPECT_EQ(camera->transform().rotation(), cameraTurn);
    EXPECT_FALSE(input.getPointer(0));
    EXPECT_FALSE(input.getKey("Return"));

    // The first fish caught, the next one far and straight ahead: "Sprint" is held, by the pilot alone.
    levelRoot->children().front()->children().front()->setActive(false);
    fish({0, 40, 900});
    engine.runFrames(2);
    EXPECT_TRUE(input.getButton("Sprint"));
    pilot->setEngaged(false);
    // Exactly one frame, because a button's release is reported only in the frame it happens.
    engine.frame();
    EXPECT_FALSE(input.getButton("Sprint"));
    EXPECT_TRUE(input.getButtonUp("Sprint"));
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.3f) << "the script's own value stays";
}

TEST_F(PilotTest, TheScenarioCommandSwitchesItOnAndOff) {
    fish({200, 40, 600});
    ScenarioSettings settings;
    EXPECT_FALSE(runScenario(engine, "autopilot on\nframes 3\n", settings));
    EXPECT_TRUE(pilot->engaged());
    EXPECT_GT(engine.input().getAxis("Horizontal"), 0.5f);
    // The frame after the command gives the pilot the chance to withdraw its axis before it is
    // read.
    EXPECT_FALSE(runScenario(engine, "autopilot off\nframes 1\n", settings));
    EXPECT_FALSE(pilot->engaged());
    EXPECT_FLOAT_EQ(engine.input().getAxis("Horizontal"), 0);
}

// ---- every level of the game, flown to its end

class FlyingLevel : public testing::GameplayRun, public ::testing::WithParamInterface<int> {};

// Runs the real scene from the objective panel to the results, with the pilot as the only player.
// Success is read from the manager and the store, not from the pilot.
TEST_P(FlyingLevel, TheAutopilotCompletesTheLevelAndTheEarningIsStored) {
    const int level = GetParam();
    // Level and mode go into the store before start(), so the scene comes up with them already in
    // place.
    store().setInt(game::ProgressKeys::Level, level);
    store().setInt(game::ProgressKeys::Mode, 0);
    start("GamePlay");
    engine.frame();
    auto* ok = at("Canvas/Objective Panel/Card/Ok Button").get<eyrie::Button>();
    ASSERT_NE(ok, nullptr);
    std::string whyNot;
    // Clicked through the UI system, so a button that cannot be pressed fails here with the
    // reason.
    ASSERT_TRUE(UiSystem::of(engine)->click(*ok, &whyNot)) << whyNot;
    Autopilot::install(engine).setEngaged(true);

    LevelManagerScript* manager = LevelManagerScript::instance->get();
    ASSERT_NE(manager, nullptr);
    const auto checkpoints = static_cast<int>(manager->currentLevel()->checkPoints.size());
    constexpr int kFrameLimit = 60 * 60 * 4;  // four minutes of flight
    int frames = 0;
    for (; frames < kFrameLimit && !manager->levelcomplete; ++frames) {
        engine.frame();
        // Checked every frame, so a crash ends the case at once and the message gives the place
        // where it happened instead of a timeout minutes later.
        ASSERT_NE(store().getText(game::ProgressKeys::GameOver), "LevelFailed")
            << "level " << level << " failed after " << frames << " frames at "
            << at("Player").transform().position().x << ", " << at("Player").transform().position().y << ", "
            << at("Player").transform().position().z << " with count " << manager->count;
    }
    ASSERT_TRUE(manager->levelcomplete)
        << "level " << level << " not complete after " << frames << " frames, count " << manager->count;
    // The results come gameOverPanelTime after completion; the extra half second makes sure the
    // store has been written before it is read.
    engine.runSeconds(manager->gameOverPanelTime + 0.5);
    EXPECT_EQ(store().getText(game::ProgressKeys::GameOver), "LevelComplete");
    EXPECT_GE(manager->count, checkpoints);
    // The earning is 100 for each counted step, so a count of 7 stores 700.
    EXPECT_EQ(store().getInt(game::ProgressKeys::Earning), manager->count * 100);
    // In a prey level the fish was caught (its model is hidden) and dropped at the nest.
    for (auto* fish : engine.findAll<FishtoCatchScript>(true)) {
        // Fish that are not active in the hierarchy are passed over; they were not in play in this
        // level and still have their models shown.
        if (fish->entity().activeInHierarchy()) {
            EXPECT_FALSE(fish->entity().children().front()->activeSelf()) << fish->entity().path();
        }
    }
    // A hidden model proves only the catch; the cleared flag shows that the eagle is no longer
    // carrying it.
    EXPECT_FALSE(CheckPoints::instance->get()->isCatchPrey);
}

// The range's end is left out: levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(GamePlay, FlyingLevel, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Serves both plain and parameterised cases. The plain ones hand play() a fixed level, since
// GetParam() has a value only in the parameterised ones.
class FishingLevel : public testing::GameplayRun, public ::testing::WithParamInterface<int> {
  protected:
    game::FishHuntingLevelManager* manager = nullptr;

    // A fresh store as the fishing level selection leaves it for the highest level unlocked.
    void play(int level) {
        store().setInt(game::ProgressKeys::Mode, 1);
        store().setInt(game::ProgressKeys::Level, level);
        // The level played is also the highest one open, so completing it has to move this key on.
        store().setInt(game::ProgressKeys::UnlockedLevel1, level);
        start("FishingGameplay");
        engine.frame();
        manager = game::FishHuntingLevelManager::instance->get();
        ASSERT_NE(manager, nullptr);
        Autopilot::install(engine).setEngaged(true);
    }
    std::vector<Entity*> swimming() const {
        std::vector<Entity*> fish;
        // A caught fish is gone and its reference reads null, so it is skipped. The pointers
        // returned are good only until the next fish is destroyed.
        for (const Ref<Entity>& one : manager->currentLevel()->fish)
            if (one)
                fish.push_back(one.get());
        return fish;
    }
};

TEST_F(FishingLevel, ThePilotGoesForTheNearestFishStillSwimming) {
    play(2);
    Autopilot& pilot = Autopilot::install(engine);
    for (int caught = 0; caught < 2; ++caught) {
        const Vec3 from = manager->player->transform().position();
        // Gathered anew on each pass, because the fish destroyed in the previous one must not be
        // compared again. No frame runs between measuring and asking the pilot, so both see the
        // same positions.
        std::vector<Entity*> fish = swimming();
        const auto nearer = [&](Entity* a, Entity* b) {
            return distance(a->transform().position(), from) < distance(b->transform().position(), from);
        };
        Entity* nearest = *std::min_element(fish.begin(), fish.end(), nearer);
        EXPECT_EQ(pilot.pickTarget(), nearest) << "after " << caught << " caught";
        // Stands in for a catch without having to fly there; the pilot must then turn to the next
        // nearest.
        engine.destroy(*nearest);
        engine.frame();
    }
}

// The guide arrow and the pilot go for the same fish; with none left the arrow goes.
TEST_F(FishingLevel, TheArrowPointsAtThePilotsFishAndIsHiddenOnceAllAreCaught) {
    play(3);
    engine.frame();
    Entity& arrow = at("Player/Main Camera/Eagle/Arrow");
    Entity* fish = Autopilot::install(engine).pickTarget();
    ASSERT_NE(fish, nullptr);
    const Vec3 toFish = normalize(fish->transform().position() - arrow.transform().position());
    // Within about 2.6 degrees of the fish, the angle whose cosine is 0.999.
    EXPECT_GT(dot(arrow.transform().forward(), toFish), 0.999f);
    for (Entity* one : swimming())
        engine.destroy(*one);
    engine.frame();
    engine.frame();
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_EQ(Autopilot::install(engine).pickTarget(), nullptr);
}

TEST_P(FishingLevel, TheAutopilotCatchesEveryFishAndTheResultsBookTheEarningAndUnlockTheNext) {
    const int level = GetParam();
    play(level);
    // Read before the flight, while every fish is still there.
    const auto total = static_cast<int>(manager->currentLevel()->fish.size());
    constexpr int kFrameLimit = 60 * 60 * 4;  // four minutes of flight
    int frames = 0;
    for (; frames < kFrameLimit && !manager->levelcomplete; ++frames) {
        engine.frame();
        ASSERT_NE(store().getText(game::ProgressKeys::GameOver), "LevelFailed")
            << "level " << level << " failed after " << frames << " frames with " << manager->fishCount
            << " fish";
    }
    ASSERT_TRUE(manager->levelcomplete) << "level " << level << " not complete after " << frames
                                        << " frames, " << manager->fishCount << " fish";
    EXPECT_EQ(manager->fishCount, total);
    // Ten points a fish: a level with 5 ends on 50.
    EXPECT_EQ(manager->scorePoints, 10 * total);
    EXPECT_TRUE(swimming().empty());
    engine.runSeconds(2.5);
    EXPECT_EQ(store().getText(game::ProgressKeys::GameOver), "LevelComplete");
    // A fixed 500 whatever the number of fish, unlike the flying levels' 100 a step. The store
    // began empty, so the total is the same 500.
    EXPECT_EQ(store().getInt(game::ProgressKeys::Earning), 500);
    EXPECT_EQ(store().getInt(game::ProgressKeys::TotalEarning), 500);
    // One past the level played, the last included: level 10 leaves 11 here.
    EXPECT_EQ(store().getInt(game::ProgressKeys::UnlockedLevel1), level + 1);
    EXPECT_EQ(text("Canvas/Results/Card/Counter Bar/Counter Text"), std::to_string(total));
    EXPECT_EQ(text("Canvas/Results/Card/Score Bar/Score Text"), std::to_string(10 * total));
    EXPECT_EQ(text("Canvas/HUD/Fish Box/Total"), "/ " + std::to_string(total));
}

// Levels 1 to 10 again, each with a fresh engine and store.
INSTANTIATE_TEST_SUITE_P(FishingGameplay, FishingLevel, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace eyrie::app
