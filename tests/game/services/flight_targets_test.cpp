// What each mode gives the heads-up markers as its next target, on the real scenes: a flying
// level's nest while a fish is carried, else its fish still to catch, else the checkpoint or finish
// the arrow points at, and nothing once complete; a fishing level's nearest fish; the free flight's
// standing gold checkpoint, the nearest feather within 150 m only, and the race's target.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "game/fishing/FishFinder.h"
#include "game/flying/CheckPoints.h"
#include "game/flying/LevelManagerScript.h"
#include "game/freeflight/GameLogic.h"
#include "game/freeflight/Points.h"
#include "game/services/FlightTargetSource.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::FlightTarget;

// Declared ahead because TargetCase's arrange takes the fixture by reference, while the fixture in
// turn needs TargetCase as its parameter type.
class TargetRun;

// The cases are built before any fixture exists, so each holds a function to run later on the live
// fixture instead of a ready answer.
struct TargetCase {
    const char* name;
    // Sets the mode up and says what its next target must be (nullopt: none).
    std::function<std::optional<FlightTarget>(TargetRun&)> arrange;
};

// Its members are public, and at and engine are made so too, because the cases' lambdas call them
// from outside the class.
class TargetRun : public GameplayRun, public ::testing::WithParamInterface<TargetCase> {
  public:
    using GameplayRun::at;
    using GameplayRun::engine;

    // Level and mode are stored before the scene starts, so that it starts with them. Mode 0 is
    // flying and 1 fishing. The level manager exists only once the scene is up, so its objective
    // is accepted after a first frame, and one more lets that take effect.
    void flyingLevel(int level) {
        store().setInt(game::ProgressKeys::Level, level);
        store().setInt(game::ProgressKeys::Mode, 0);
        start("GamePlay");
        engine.frame();
        game::LevelManagerScript::instance->get()->objectiveOkButton();
        engine.frame();
    }
    void fishingLevel(int level) {
        store().setInt(game::ProgressKeys::Level, level);
        store().setInt(game::ProgressKeys::Mode, 1);
        start("FishingGameplay");
        engine.runFrames(2);
    }
    // The phase is set on the loaded scene before the helper's frame. The cases use 0 for the gold
    // checkpoint, 1 for the feathers and 2 for the race. The logic is returned so that a case can
    // reach its lists.
    game::GameLogic& freeFlight(int phase) {
        start("FreeFlight");
        game::GameLogic* logic = engine.findFirst<game::GameLogic>();
        logic->gameMode = phase;
        engine.frame();
        return *logic;
    }
    // The fraction of a frame is dropped. The one use, 5.5 seconds, is exactly 330 frames.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i)
            engine.frame();
    }

    // Asks the mode's source directly, without the HUD's drawing, and gives it the eagle's world
    // position. The first component that implements FlightTargetSource answers, even if its answer
    // is none.
    std::optional<FlightTarget> target() {
        const Vec3 eagle = at("Player/Main Camera/Eagle").transform().position();
        // The source is an interface beside Component, so dynamic_cast is what finds it among the
        // components without naming each mode's class.
        for (const auto& component : at("Flight Hud").components())
            if (const auto* source = dynamic_cast<const game::FlightTargetSource*>(component.get()))
                return source->flightTarget(eagle);
        // A missing source would otherwise pass as "no target" in the cases that expect none.
        // ADD_FAILURE is used because gtest's ASSERT macros can't return from a function with a
        // result.
        ADD_FAILURE() << "no target source on the Flight Hud";
        return std::nullopt;
    }

    // Takes the position at the moment of the call. The test runs no frame between arranging and
    // asking, so a moving target can't drift away from it.
    static FlightTarget on(Entity& e, const std::string& what) { return {e.transform().position(), what}; }
    // The first pickup of the wanted kind, or null if there is none. The lambdas passed in capture
    // nothing, so they convert to a plain function pointer.
    game::Points* pickup(bool (*kind)(const game::Points&)) {
        for (game::Points* p : engine.findAll<game::Points>())
            if (kind(*p))
                return p;
        return nullptr;
    }
};

using FlightTargetsTest = TargetRun;

// The arranging must come first, since it starts the scene that target() looks through.
TEST_P(FlightTargetsTest, EachModeNamesItsNextTarget) {
    const std::optional<FlightTarget> expected = GetParam().arrange(*this);
    const std::optional<FlightTarget> found = target();
    // Fatal, because the checks after it read both values. On a mismatch it prints the name of the
    // target that was found.
    ASSERT_EQ(found.has_value(), expected.has_value()) << (found ? found->what : "none");
    if (expected) {
        EXPECT_EQ(found->what, expected->what);
        // Within a millimetre, which allows for float rounding but not for a neighbouring object.
        EXPECT_LT(distance(found->position, expected->position), 1e-3f) << expected->what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FlightTargetsTest,
    ::testing::Values(
        TargetCase{"APreyLevelsFishComesFirst",
                   [](TargetRun& r) {
                       r.flyingLevel(3);
                       return std::optional(TargetRun::on(r.at("Levels/Level 3/Fish"), "Fish"));
                   }},
        // Over the nest, where its drop marker hangs inside the trigger: not down at its bowl.
        TargetCase{"ACarriedFishGoesOverTheNest",
                   [](TargetRun& r) {
                       r.flyingLevel(3);
                       // The flag is set directly and the level's fish is left as it was, so the
                       // case also shows that the nest comes before a fish that is still there.
                       game::CheckPoints::instance->get()->isCatchPrey = true;
                       return std::optional(TargetRun::on(r.at("World/Nest/Drop Marker"), "Nest"));
                   }},
        TargetCase{"ACaughtFishLeavesTheCheckpoints",
                   [](TargetRun& r) {
                       r.flyingLevel(3);
                       // The fish counts as caught once its first child is off. isCatchPrey is not
                       // set here, so there is nothing to carry to the nest and the checkpoints
                       // come next.
                       r.at("Levels/Level 3/Fish").child(0)->setActive(false);
                       return std::optional(TargetRun::on(r.at("Levels/Level 3/Checkpoint 1"), "Checkpoint"));
                   }},
        TargetCase{"ACourseWithoutPrey",
                   [](TargetRun& r) {
                       r.flyingLevel(1);
                       return std::optional(TargetRun::on(r.at("Levels/Level 1/Checkpoint 1"), "Checkpoint"));
                   }},
        TargetCase{"TheFinishAfterTheLastCheckpoint",
                   [](TargetRun& r) {
                       r.flyingLevel(1);
                       // count is the number of checkpoints passed: at 1 checkpoint 2 is next, and
                       // at 3 this course has only its finish left.
                       game::CheckPoints::instance->get()->count = 3;
                       // Switched on by hand because no checkpoint was really flown through, and a
                       // target that is still off is reported as none.
                       r.at("Levels/Level 1/Finish").setActive(true);
                       return std::optional(TargetRun::on(r.at("Levels/Level 1/Finish"), "Finish"));
                   }},
        TargetCase{"ATargetNotSwitchedOnYetIsNone",
                   [](TargetRun& r) -> std::optional<FlightTarget> {
                       r.flyingLevel(1);
                       game::CheckPoints::instance->get()->count = 1;  // checkpoint 2, still off
                       return std::nullopt;
                   }},
        TargetCase{"ACompleteLevelHasNone",
                   [](TargetRun& r) -> std::optional<FlightTarget> {
                       r.flyingLevel(1);
                       // The first checkpoint still stands at this point, so the flag alone must
                       // silence the source.
                       game::LevelManagerScript::instance->get()->levelcomplete = true;
                       return std::nullopt;
                   }},
        TargetCase{"AFishingLevelsNearestFish",
                   [](TargetRun& r) {
                       r.fishingLevel(1);
                       // The expected fish comes from the finder itself, given the same eagle
                       // position that target() uses. The case checks that the source agrees with
                       // it, not how the finder measures.
                       Entity* nearest = game::FishFinder::NearestFish(
                           r.at("Player/Main Camera/Eagle").transform().position());
                       return std::optional(TargetRun::on(*nearest, "Fish"));
                   }},
        TargetCase{"AFishingLevelWithEveryFishCaught",
                   [](TargetRun& r) -> std::optional<FlightTarget> {
                       r.fishingLevel(1);
                       // The level's three fish are removed by name, from Fish 1 to Fish 3.
                       for (int k = 1; k <= 3; ++k)
                           r.engine.destroy(r.at("Levels/Level 1/Fish " + std::to_string(k)));
                       r.engine.frame();  // the caught fish are gone at the frame's end
                       return std::nullopt;
                   }},
        TargetCase{"TheStandingGoldCheckpoint",
                   [](TargetRun& r) {
                       r.freeFlight(0);
                       // Game time has to pass before the search, which looks for a pickup with
                       // gold_bonus set.
                       r.seconds(5.5);
                       game::Points* gold = r.pickup([](const game::Points& p) { return p.gold_bonus; });
                       EXPECT_NE(gold, nullptr);
                       return std::optional(TargetRun::on(gold->entity(), "Gold checkpoint"));
                   }},
        TargetCase{"AFeatherWithin150m",
                   [](TargetRun& r) {
                       game::GameLogic& logic = r.freeFlight(1);
                       Entity& feather = *logic.CheckPoint_Finding_Feathers.front();
                       feather.setActive(true);
                       // The whole Player moves, carrying the eagle below it. The limit is
                       // measured from the eagle, so 120 m leaves 30 to spare for its place within
                       // the Player.
                       r.at("Player").transform().setPosition(feather.transform().position() +
                                                              Vec3(0, 0, -120));
                       return std::optional(TargetRun::on(feather, "Feather"));
                   }},
        TargetCase{"AFeatherFartherOffStaysHidden",
                   [](TargetRun& r) -> std::optional<FlightTarget> {
                       game::GameLogic& logic = r.freeFlight(1);
                       Entity& feather = *logic.CheckPoint_Finding_Feathers.front();
                       feather.setActive(true);
                       // The same setting from 170 m, 20 beyond the limit. The feather is active
                       // here too, so distance is the only reason for it not to be named.
                       r.at("Player").transform().setPosition(feather.transform().position() +
                                                              Vec3(0, 0, -170));
                       return std::nullopt;
                   }},
        TargetCase{"TheRacesTarget",
                   [](TargetRun& r) {
                       r.freeFlight(2);
                       // The race marks its next pickup with radial_target, so the case follows
                       // that flag and doesn't depend on the order of the course.
                       game::Points* next = r.pickup([](const game::Points& p) { return p.radial_target; });
                       EXPECT_NE(next, nullptr);
                       return std::optional(TargetRun::on(next->entity(), "Race target"));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
