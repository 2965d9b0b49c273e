// The checkpoint course on a small level built in code from the real templates: checkpoints passed in
// order up to the finish and the earning it brings, a fish caught in slow motion and delivered at the
// nest as a course step, the dropped fish settling in the nest, the markers turning to the camera, and
// a fish whose number the eagle has nothing for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/content.h"
#include "engine/physics.h"
#include "game/flying/CheckPoints.h"
#include "game/flying/Checkpoint.h"
#include "game/flying/FishScript.h"
#include "game/flying/FishtoCatchScript.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/PlayerMove.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using game::CheckPoints;
using game::LevelManagerScript;
using game::ProgressKeys;

// Three checkpoints are the smallest course here with a first, a middle and a last one; the
// expected counts and earnings below are computed from this number.
constexpr int kCheckpoints = 3;
const Vec3 kFar{0, 500, -2000};  // clear of every trigger of the course

// The checkpoints stand in a straight line along +Z: 0 at z = 100, 1 at z = 200 and 2 at z = 300,
// with the finish further on at z = 600.
Vec3 checkpointPlace(int i) {
    return {0, 60, 100.f * static_cast<float>(i + 1)};
}
const Vec3 kFinishPlace{0, 60, 600};
// The fish and the nest lie 300 m to either side of the checkpoint line, so a visit to one of them
// does not touch a checkpoint as well.
const Vec3 kFishPlace{300, 1, 0};
const Vec3 kNestPlace{-300, 40, 0};

// An empty scene: the course is built into it in code.
bool emptyScene(Engine&, std::vector<std::unique_ptr<Entity>>&, std::vector<std::string>&) {
    // No roots are added, so what the tests touch comes from the fixture's own build steps after
    // the start.
    return true;
}

// The fixture wires a level manager, a `CheckPoints` course and an eagle together, and the tests
// drive them only by moving the eagle's trigger ball from place to place. The results are then
// read from the course's count, the manager's count, score and texts, and the active flags of the
// entities.
class CourseTest : public GameplayRun {
  protected:
    LevelManagerScript* manager = nullptr;
    CheckPoints* course = nullptr;
    Entity* eagle = nullptr;
    Entity* arrow = nullptr;
    Entity* heldFish = nullptr;
    Entity* fish = nullptr;
    Entity* nest = nullptr;
    Animator* animator = nullptr;
    // These are `Ref` handles rather than plain pointers because passing a checkpoint destroys it:
    // the handle then tests false, where a pointer would dangle.
    std::vector<Ref<Entity>> checkpoints;
    Ref<Entity> finish;

    // The level number is stored before the scene starts. The level is built before the eagle
    // because the course is handed the `nest` that `buildLevel` makes, and a frame has to run
    // before the objective can be dismissed through `objectiveOkButton`.
    void SetUp() override {
        GameplayRun::SetUp();
        store().setInt(ProgressKeys::Level, 1);
        engine.registerScene("Course", emptyScene);
        start("Course");
        instantiate(loadTemplate("Services/SoundEffects"), Vec3(0), Quat());
        buildLevel();
        buildEagle();
        engine.frame();  // the level starts behind its objective
        manager->objectiveOkButton();
    }

    void buildLevel() {
        Entity& root = engine.createEntity("Level 1");
        // The level starts switched off and nothing in the fixture switches it on. The later
        // `activeInHierarchy` checks therefore also prove that the running game activated the
        // level's root.
        root.setActive(false);
        for (int i = 0; i < kCheckpoints; ++i) {
            Entity* checkpoint = place("Prefab/Checkpoint", checkpointPlace(i), root);
            // Only checkpoint 0 can be touched at first; the others and the finish wait for the
            // course to switch them on one step at a time.
            checkpoint->setActive(i == 0);
            checkpoints.emplace_back(checkpoint);
        }
        finish = Ref<Entity>(place("Prefab/Finishpoint", kFinishPlace, root));
        finish->setActive(false);
        fish = place("Prefab/CatchFish", kFishPlace, root);
        // The nest is a scene root of its own, not a child of the level, so the level's active
        // state does not govern it.
        nest = instantiate(loadTemplate("Prefab/Nest"), kNestPlace, Quat());

        Entity& hud = engine.createEntity("HUD");
        auto& levelManager = engine.createEntity("LevelManager").add<LevelManagerScript>();
        // The order of `checkPoints` is the order of the course. The finish is listed apart from
        // them, which is why it can score without counting as a step.
        levelManager.levels.push_back({.levelno = "1",
                                       .level = Ref<Entity>(&root),
                                       .StartPoint = Ref<Entity>(&engine.createEntity("Start", &root)),
                                       .checkPoints = checkpoints,
                                       .finishPoint = finish});
        levelManager.scorePointsText = Ref<Label>(engine.createEntity("Score", &hud).add<Label>());
        levelManager.countText = Ref<Label>(engine.createEntity("Count", &hud).add<Label>());
        levelManager.catchFishText = Ref<Entity>(&engine.createEntity("Catch Fish Hint", &hud));
        levelManager.dropFishText = Ref<Entity>(&engine.createEntity("Drop Fish Hint", &hud));
        // Both hints start hidden, so a hint that a test finds showing was raised by the game.
        levelManager.catchFishText->setActive(false);
        levelManager.dropFishText->setActive(false);
        // The tests that read the stored earning run 1.1 s after completion, just past this delay
        // of 1 s. A longer delay here needs longer waits there.
        levelManager.gameOverPanelTime = 1;
        manager = &levelManager;
    }

    void buildEagle() {
        Entity& camera = engine.createEntity("Main Camera");
        eagle = &engine.createEntity("Eagle", &camera);
        // The eagle waits far off from the start, so the frame that opens the level cannot touch
        // anything.
        eagle->transform().setPosition(kFar);
        eagle->add<SphereCollider>().isTrigger = true;
        eagle->get<SphereCollider>()->radius = 1.2f;
        animator = &eagle->add<Animator>();
        // "Glide" starts out true so that the delivery test can see it being cleared; with a
        // default of false that check would pass without any delivery.
        animator->parameters = {{.name = "Glide", .type = "bool", .defaultValue = true},
                                {.name = "catch", .type = "trigger"},
                                {.name = "fishCaught", .type = "bool"}};
        animator->states.resize(2);
        animator->states[0].name = "Glide";
        animator->states[1].name = "Catch";
        // The "catch" trigger leads to "Catch" from any state and no transition leads out again,
        // so a test can still read that state several frames after the catch.
        animator->transitions = {{.from = "Any", .to = "Catch", .conditions = {{.parameter = "catch"}}}};
        arrow = &engine.createEntity("Arrow", eagle);
        arrow->transform().setLocalPosition({0, 2, 0});
        heldFish = &engine.createEntity("Caught Fish 0", eagle);
        heldFish->setActive(false);

        // The flight controller only lends the course its eagle animator here: it stays disabled,
        // so it neither flies the rig nor sets the animator's flags itself.
        auto& flight = camera.add<game::PlayerMove>();
        flight.setEnabled(false);
        flight.eagleAnimator = Ref<Animator>(animator);

        course = &eagle->add<CheckPoints>();
        course->arrow = Ref<Entity>(arrow);
        course->splashEffect = loadTemplate("Prefab/SplashEffect");
        course->getPoints = loadTemplate("Prefab/GetPoints");
        // Both lists are indexed by the fish's number: one holds the fish shown on the eagle, the
        // other the template dropped at the nest. With one entry in each, 0 is the only number
        // that can be caught.
        course->caughtFish = {Ref<Entity>(heldFish)};
        course->dropFish = {loadTemplate("Prefab/DropFish")};
        course->nest = Ref<Entity>(nest);
    }

    Entity* place(const char* path, const Vec3& position, Entity& parent) {
        Entity* copy = instantiate(loadTemplate(path), parent);
        EXPECT_NE(copy, nullptr) << path;
        copy->transform().setPosition(position);
        return copy;
    }

    // Puts the eagle at `where` and runs the frames that take at least one physics step there.
    void flyTo(const Vec3& where) {
        // The eagle is put there in one jump instead of being flown, so it does not pass through
        // whatever lies between the two places.
        eagle->transform().setPosition(where);
        const double until = engine.clock().time() + 0.045;
        while (engine.clock().time() < until)
            engine.frame();
    }
    // Going back to `kFar` ends the overlap, so a second visit to the same place is a new entry.
    // It also brings on whatever happens on leaving, such as the end of the slow motion after a
    // catch.
    void flyThrough(const Vec3& where) {
        flyTo(where);
        flyTo(kFar);
    }

    // Counts the eagle's direct children of that name, leaving out those already marked for
    // destruction. Effects from earlier steps may still be alive, so a test that causes several
    // compares with the count taken before the step.
    int effectsOnEagle(const std::string& name) {
        int found = 0;
        for (const auto& child : eagle->children())
            found += child->name() == name && !child->destroyRequested();
        return found;
    }
    // How far the arrow's forward axis is from pointing at `target` (0: exactly at it).
    float arrowMiss(const Entity& target) {
        const Vec3 want = glm::normalize(target.transform().position() - arrow->transform().position());
        return glm::length(arrow->transform().forward() - want);
    }
    std::string label(const Ref<Label>& l) { return l->text; }
    // The fish's first child is its visible model. A catch hides this child and leaves the parent
    // with its volume active, which is how the game can still notice the eagle leaving.
    Entity* fishModel() { return fish->children().front().get(); }
    // Child 0 of the nest is the resting point for a dropped fish and child 1 is the drop marker,
    // so the order of the children in the template matters.
    Entity* nestChild(std::size_t i) { return nest->children()[i].get(); }
    // Leaves the eagle inside the fish's volume with the game still slowed; a test that wants
    // normal flight has to move the eagle away afterwards.
    void catchTheFish() {
        flyTo(kFishPlace);
        ASSERT_TRUE(course->isCatchPrey);
    }
};

// With three checkpoints the score ends at 40, because the finish also gives 10, while the
// manager's count stays at 3 and the earning is 3 * 100 = 300.
TEST_F(CourseTest, NCheckpointsInOrderThenTheFinishEarnNTimes100) {
    engine.frame();
    EXPECT_LT(arrowMiss(*checkpoints[0]), 1e-3f) << "the arrow starts on the first checkpoint";
    for (int i = 0; i < kCheckpoints; ++i) {
        const int splashes = effectsOnEagle("SplashEffect");
        flyThrough(checkpointPlace(i));
        EXPECT_FALSE(checkpoints[static_cast<std::size_t>(i)]) << "a passed checkpoint is removed";
        EXPECT_EQ(course->count, i + 1);
        EXPECT_EQ(manager->count, i + 1);
        EXPECT_EQ(manager->scorePoints, 10 * (i + 1));
        EXPECT_EQ(label(manager->countText), std::to_string(i + 1));
        EXPECT_EQ(label(manager->scorePointsText), std::to_string(10 * (i + 1)));
        EXPECT_EQ(effectsOnEagle("SplashEffect"), splashes + 1) << "the effect travels with the eagle";
        // After checkpoints 0 and 1 the next target is the following checkpoint, after checkpoint
        // 2 it is the finish. Seen from `kFar` neighbouring targets lie nearly in line, yet
        // checkpoints 0 and 1 are still about 0.009 apart in direction, so the 1e-3 limit tells
        // them apart.
        Entity& next = i + 1 < kCheckpoints ? *checkpoints[static_cast<std::size_t>(i) + 1] : *finish;
        EXPECT_TRUE(next.activeInHierarchy()) << "after checkpoint " << i;
        EXPECT_LT(arrowMiss(next), 1e-3f) << "after checkpoint " << i;
    }

    EXPECT_TRUE(manager->catchFishText->activeSelf());
    // The eagle stays inside the finish. Unlike a checkpoint the finish is only switched off, not
    // destroyed, so its handle can still be followed below.
    flyTo(kFinishPlace);
    EXPECT_TRUE(manager->levelcomplete);
    EXPECT_FALSE(finish->activeSelf());
    // The course's own count includes the finish and reaches 4, while the manager's count, from
    // which the earning is worked out, stays at 3.
    EXPECT_EQ(course->count, kCheckpoints + 1);
    EXPECT_EQ(manager->count, kCheckpoints) << "the finish scores but is no course step";
    EXPECT_EQ(manager->scorePoints, 10 * (kCheckpoints + 1));
    EXPECT_FALSE(manager->catchFishText->activeSelf()) << "no catch hint once the level is complete";
    engine.runSeconds(1.1);
    EXPECT_EQ(store().getInt(ProgressKeys::Earning), kCheckpoints * 100);
    EXPECT_EQ(store().getText(ProgressKeys::GameOver), "LevelComplete");
}

TEST_F(CourseTest, ACheckpointCountsOnceAndOnlyTheSwitchedOnOneCanBeTouched) {
    flyTo(checkpointPlace(0));
    engine.runFrames(10);  // staying inside counts nothing more
    flyTo(kFar);
    flyThrough(checkpointPlace(0));  // it is gone
    // Passing checkpoint 0 switched on checkpoint 1 alone, so checkpoint 2 is still inactive and
    // its trigger does not respond.
    flyThrough(checkpointPlace(2));  // not switched on yet
    EXPECT_EQ(course->count, 1);
    EXPECT_EQ(manager->count, 1);
    EXPECT_EQ(manager->scorePoints, 10);
    EXPECT_TRUE(checkpoints[2]) << "an inactive checkpoint is left in place";
    EXPECT_FALSE(checkpoints[2]->activeSelf());
}

TEST_F(CourseTest, CatchingSlowsTheGameUntilTheEagleLeavesTheFishThenItRunsAt1Point2) {
    // The catch hint is raised by the manager's frame step, so a frame runs before it is looked
    // for.
    engine.frame();
    EXPECT_TRUE(manager->catchFishText->activeSelf()) << "the catch hint is up while no fish is carried";
    catchTheFish();
    EXPECT_FLOAT_EQ(timeScale(), 0.2f);
    EXPECT_FALSE(fishModel()->activeSelf());
    EXPECT_TRUE(fish->activeSelf()) << "the fish's volume stays";
    EXPECT_TRUE(heldFish->activeSelf());
    EXPECT_TRUE(nestChild(1)->activeSelf()) << "the drop marker";
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_TRUE(manager->dropFishText->activeSelf());
    EXPECT_FALSE(manager->catchFishText->activeSelf());
    EXPECT_EQ(animator->currentState(), "Catch");
    EXPECT_EQ(effectsOnEagle("SplashEffect"), 1);
    EXPECT_EQ(course->count, 0) << "a catch is no course step";

    // Staying inside must not end the slow motion: the speed changes on leaving the volume, not
    // after a time.
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(timeScale(), 0.2f) << "still inside the fish's volume";
    EXPECT_FALSE(manager->catchFishText->activeSelf()) << "the frame step leaves the hint alone";
    flyTo(kFar);
    EXPECT_FLOAT_EQ(timeScale(), 1.2f);
    EXPECT_TRUE(animator->GetBool("fishCaught"));
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(timeScale(), 1.2f);

    flyThrough(kFishPlace);  // a fish while carrying one does nothing
    EXPECT_FLOAT_EQ(timeScale(), 1.2f);
    EXPECT_TRUE(course->isCatchPrey);
}

TEST_F(CourseTest, TheNestWithoutAFishDoesNothing) {
    flyThrough(checkpointPlace(0));
    flyThrough(kNestPlace);
    EXPECT_EQ(course->count, 1);
    EXPECT_EQ(manager->count, 1);
    EXPECT_EQ(manager->scorePoints, 10);
    // Checkpoint 2 is what a delivery at this point would switch on, so its staying off shows that
    // the empty visit did not move the course on.
    EXPECT_FALSE(checkpoints[2]->activeSelf());
    EXPECT_TRUE(engine.findAll<game::FishScript>().empty()) << "no fish is dropped";
}

TEST_F(CourseTest, ADeliveryIsACourseStepAndTheDroppedFishSettlesInTheNest) {
    flyThrough(checkpointPlace(0));
    catchTheFish();
    flyTo(kFar);
    // Above the nest and off its centre, yet still within its trigger, so the dropped fish has a
    // real fall to make before it settles.
    flyTo(kNestPlace + Vec3(4, 12, -4));
    EXPECT_FALSE(course->isCatchPrey);
    EXPECT_EQ(course->count, 2);
    EXPECT_EQ(manager->count, 2);
    EXPECT_EQ(manager->scorePoints, 20);
    EXPECT_EQ(label(manager->countText), "2");
    // The step count picks the next checkpoint: checkpoint 0 and the delivery make 2, so index 2
    // is switched on. Checkpoint 1 was switched on by the first step and has not been flown yet.
    EXPECT_TRUE(checkpoints[2]->activeSelf()) << "the delivery moved the next checkpoint on";
    EXPECT_TRUE(checkpoints[1]->activeSelf()) << "the one before stays to be flown";
    EXPECT_FALSE(heldFish->activeSelf());
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_FALSE(animator->GetBool("fishCaught"));
    EXPECT_FALSE(animator->GetBool("Glide"));
    EXPECT_FALSE(manager->dropFishText->activeSelf());
    EXPECT_TRUE(manager->catchFishText->activeSelf());
    EXPECT_EQ(effectsOnEagle("GetPoints"), 1);

    // The fish falls from the eagle, lands on the nest's resting point and stays there.
    flyTo(kFar);
    engine.runSeconds(2);
    const auto drops = engine.findAll<game::FishScript>();
    ASSERT_EQ(drops.size(), 1u);
    const Vec3 rest = nestChild(0)->transform().position();
    EXPECT_LT(glm::distance(drops[0]->transform().position(), rest), 0.1f);
    EXPECT_FALSE(nestChild(1)->activeSelf()) << "the drop marker is hidden";

    // The same fish can be caught again; delivering it and flying the rest completes the level at
    // n + 1 steps, before the finish is reached.
    EXPECT_TRUE(fish->activeSelf());
    catchTheFish();
    flyTo(kFar);
    flyThrough(kNestPlace + Vec3(4, 12, -4));
    flyThrough(checkpointPlace(1));
    // Checkpoint 0, two deliveries and checkpoint 1 make 4 steps, although checkpoint 2 was never
    // flown. The earning follows the steps and comes to 400, against 300 for the plain course.
    EXPECT_EQ(manager->count, kCheckpoints + 1);
    engine.frame();
    EXPECT_TRUE(manager->levelcomplete);
    engine.runSeconds(1.1);
    EXPECT_EQ(store().getInt(ProgressKeys::Earning), (kCheckpoints + 1) * 100);
}

// The settle uses the touched nest's resting point but always hides the course's own marker, and
// stops the fish's own animation; other tags are ignored.
TEST_F(CourseTest, ADroppedFishSettlesOnTheNestItTouched) {
    // The second nest is turned by 90 degrees while the fish is made unturned, so the rotation
    // check below passes only if the fish takes over the resting point's rotation as well as its
    // place.
    Entity* other = instantiate(loadTemplate("Prefab/Nest"), Vec3(500, 20, 500), quatFromEuler({0, 90, 0}));
    // The decoy shares the spot where the fish is made, so the two overlap from the start and the
    // wrong tag is really put to the test.
    Entity* decoy = &engine.createEntity("Decoy");
    decoy->setTag("Fish");
    decoy->add<SphereCollider>().isTrigger = true;
    decoy->transform().setPosition({500, 80, 500});
    // The marker is switched on by hand because no fish was caught here; otherwise its being
    // hidden at the end would prove nothing.
    nestChild(1)->setActive(true);

    Entity* drop = instantiate(loadTemplate("Prefab/DropFish"), Vec3(500, 80, 500), Quat());
    ClipAnimation& wriggle = drop->add<ClipAnimation>();
    // No delivery releases this fish, so the test itself hands its body over to gravity.
    drop->get<Body>()->isKinematic = false;
    drop->get<Body>()->useGravity = true;
    engine.runFrames(3);
    EXPECT_TRUE(wriggle.enabled()) << "a \"Fish\" collider is no nest";
    EXPECT_TRUE(nestChild(1)->activeSelf());

    drop->transform().setPosition({505, 40, 495});  // over the column's edge, clear of the bowl
    engine.runSeconds(2);
    const Transform& rest = other->children()[0]->transform();
    EXPECT_LT(glm::distance(drop->transform().position(), rest.position()), 0.1f);
    EXPECT_LT(angleDegrees(drop->transform().rotation(), rest.rotation()), 0.1f);
    EXPECT_FALSE(nestChild(1)->activeSelf());
    EXPECT_FALSE(wriggle.enabled());
}

struct MissingFishCase {
    std::int32_t number;
    std::size_t caught;  // held fish listed
    std::size_t drops;   // drop templates listed
};
void PrintTo(const MissingFishCase& c, std::ostream* out) {
    *out << "fish " << c.number << " of " << c.caught << " held, " << c.drops << " drops";
}

class MissingFish : public CourseTest, public ::testing::WithParamInterface<MissingFishCase> {};

TEST_P(MissingFish, IsNotCaughtAndTheLogSaysSoOnce) {
    const MissingFishCase& c = GetParam();
    fish->get<game::FishtoCatchScript>()->fishNumber = c.number;
    // The lists are resized separately so that they can differ in length. With number 1, two held
    // fish and one drop template, the eagle could show the fish but would have nothing to drop.
    course->caughtFish.resize(c.caught, Ref<Entity>(heldFish));
    course->dropFish.resize(c.drops, course->dropFish.front());
    flyTo(kFishPlace);
    engine.runFrames(5);
    flyTo(kFar);
    // The text has to match the game's log line word for word. It is expected once although the
    // eagle stays inside for several frames, so the message belongs to the entry and not to the
    // frame.
    const std::string line = "CheckPoints: fish number " + std::to_string(c.number) +
                             " has no caught or drop fish; the catch is ignored";
    EXPECT_EQ(engine.log().count(line), 1);
    EXPECT_FALSE(course->isCatchPrey);
    // A speed of 1 rules out both halves of a catch: the 0.2 on entering the volume and the 1.2 on
    // leaving it.
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_TRUE(fishModel()->activeSelf());
    EXPECT_FALSE(heldFish->activeSelf());
    EXPECT_TRUE(arrow->activeSelf());
}

// The cases are a number past the end of both lists, a negative one, one with no drop template and
// one with no held fish.
INSTANTIATE_TEST_SUITE_P(Numbers, MissingFish,
                         ::testing::Values(MissingFishCase{1, 1, 1}, MissingFishCase{-1, 1, 1},
                                           MissingFishCase{1, 2, 1}, MissingFishCase{1, 1, 2}));

TEST_F(CourseTest, AMarkerTurnsItsOpeningToTheCameraAndHoldsStillWhileFrozen) {
    Entity& camera = *engine.find("Main Camera");
    Entity& marker = *checkpoints[0];
    // Moving the camera carries the eagle along, since it is the camera's child. The marker at (0,
    // 60, 100) then has the goal (-1, 0, 0): its forward axis ends up pointing away from the
    // camera.
    camera.transform().setPosition({200, 60, 100});  // off to the side: about a quarter turn away
    const Vec3 goal = glm::normalize(marker.transform().position() - camera.transform().position());
    engine.clock().setTimeScale(0);
    const Quat before = marker.transform().rotation();
    engine.runFrames(30);
    // Exact equality is meant here: at time scale 0 even a tiny turn per frame would show after 30
    // frames.
    EXPECT_EQ(marker.transform().rotation(), before);

    engine.clock().setTimeScale(1);
    engine.frame();
    // A quarter turn starts at a distance of about 1.41, so more than 0.5 after one frame means
    // most of the turn is still to come; the final limit of 1e-2 is about half a degree.
    EXPECT_GT(glm::length(marker.transform().forward() - goal), 0.5f) << "it eases round, not at once";
    engine.runSeconds(4);
    EXPECT_LT(glm::length(marker.transform().forward() - goal), 1e-2f);
}

}  // namespace
}  // namespace eyrie::testing
