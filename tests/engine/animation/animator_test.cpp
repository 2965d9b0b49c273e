// The Animator state machine: default states, parameters and triggers, exit times, Play, cross-fades
// between states' curves, and answering before its own hooks ran.
#include <gtest/gtest.h>

#include "tests/engine/animation/animation_fixture.h"

namespace eyrie::animtest {
namespace {

AnimatorState state(std::string name, std::string clip = "", float length = 1, std::int32_t layer = 0) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = ClipAsset{std::move(clip)};
    s.length = length;
    s.layer = layer;
    return s;
}

AnimatorTransition transition(std::string from, std::string to,
                              std::vector<AnimatorCondition> conditions = {}, float duration = 0) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

// The eagle's machine: Fly <-> Glide on the "Glide" bool, Any -> Catch on the "catch" trigger, and
// Catch -> Carry at its end when "fishCaught" is set.
class AnimatorTest : public AnimationTest {
  protected:
    Animator& eagle(Entity& e) {
        auto& a = e.add<Animator>();
        a.parameters = {{"Glide", "bool", false}, {"catch", "trigger", false}, {"fishCaught", "bool", false}};
        a.states = {state("Fly", "", 1), state("Glide", "", 1), state("Catch", "", 0.5f),
                    state("Carry", "", 1)};
        AnimatorTransition toCarry = transition("Catch", "Carry", {{"fishCaught", true}});
        toCarry.hasExitTime = true;
        toCarry.exitTime = 1;
        a.transitions = {transition("Fly", "Glide", {{"Glide", true}}),
                         transition("Glide", "Fly", {{"Glide", false}}),
                         transition("Any", "Catch", {{"catch", true}}), toCarry};
        return a;
    }
};

TEST_F(AnimatorTest, BoolParameterDrivesTransitionsAndUnknownNamesAreIgnored) {
    Entity& e = spawn("Eagle", [&](Entity& e) { eagle(e); });
    auto& a = *e.get<Animator>();
    EXPECT_EQ(a.currentState(0), "Fly");
    a.SetBool("Glide", true);
    a.SetBool("NoSuchThing", true);
    a.SetTrigger("alsoMissing");
    EXPECT_TRUE(a.GetBool("Glide"));
    EXPECT_FALSE(a.GetBool("NoSuchThing"));
    runFrames(1);
    EXPECT_EQ(a.currentState(0), "Glide");
    a.SetBool("Glide", false);
    runFrames(1);
    EXPECT_EQ(a.currentState(0), "Fly");
    EXPECT_EQ(engine.log().lines().size(), 0u);
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsUsedUp) {
    Entity& e = spawn("Eagle", [&](Entity& e) { eagle(e); });
    auto& a = *e.get<Animator>();
    runFrames(10);
    a.SetTrigger("catch");
    runFrames(1);
    EXPECT_EQ(a.currentState(0), "Catch");
    EXPECT_FALSE(a.GetBool("catch"));
    runFrames(2);  // the trigger is spent: Catch is not entered again
    EXPECT_NEAR(a.normalizedTime(0), 2.0 / 60 / 0.5, 1e-9);
    // A trigger no transition takes stays set until one can (Any never re-enters the playing state).
    a.SetTrigger("catch");
    runFrames(5);
    EXPECT_TRUE(a.GetBool("catch"));
    a.ResetTrigger("catch");
    EXPECT_FALSE(a.GetBool("catch"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheEndOfTheState) {
    Entity& e = spawn("Eagle", [&](Entity& e) { eagle(e); });
    auto& a = *e.get<Animator>();
    a.SetTrigger("catch");
    a.SetBool("fishCaught", true);
    runFrames(1);
    ASSERT_EQ(a.currentState(0), "Catch");
    runFrames(28);  // 0.47 s of a 0.5 s state
    EXPECT_EQ(a.currentState(0), "Catch");
    runFrames(2);
    EXPECT_EQ(a.currentState(0), "Carry");
}

TEST_F(AnimatorTest, PlayRestartsAStateFromItsStartOnItsLayer) {
    Entity& e = spawn("Panel", [&](Entity& e) {
        auto& a = e.add<Animator>();
        a.states = {state("Idle"), state("FadeIn_Text", "", 3), state("Wave", "", 2, 1)};
    });
    auto& a = *e.get<Animator>();
    a.Play("FadeIn_Text");
    runFrames(60);
    EXPECT_NEAR(a.normalizedTime(0), 1.0 / 3, 1e-9);
    a.Play("FadeIn_Text");
    EXPECT_EQ(a.normalizedTime(0), 0);
    EXPECT_EQ(a.currentState(1), "Wave");  // the other layer goes on
    EXPECT_NEAR(a.normalizedTime(1), 0.5, 1e-9);
    a.Play("Nope");
    EXPECT_EQ(engine.log().count("Animator on \"Panel\": no state \"Nope\""), 1);
    EXPECT_EQ(a.currentState(0), "FadeIn_Text");
}

TEST_F(AnimatorTest, CrossFadeBetweenStatesBlendsTheirCurves) {
    system.addClip(clip("Low", 1, ClipWrap::Loop, {curve({{0, 0}, {1, 0}})}));
    system.addClip(clip("High", 1, ClipWrap::Loop, {curve({{0, 8}, {1, 8}})}));
    Entity& e = spawn("e", [&](Entity& e) {
        e.add<Dial>();
        auto& a = e.add<Animator>();
        a.parameters = {{"go", "trigger", false}};
        a.states = {state("A", "Low"), state("B", "High")};
        a.transitions = {transition("A", "B", {{"go", true}}, 0.5f)};
    });
    auto& a = *e.get<Animator>();
    runFrames(5);
    a.SetTrigger("go");
    runFrames(16);  // the transition, then a quarter second of its fade
    EXPECT_TRUE(a.inTransition(0));
    EXPECT_NEAR(e.get<Dial>()->level, 4.0f, 1e-3);
    runFrames(20);
    EXPECT_FALSE(a.inTransition(0));
    EXPECT_FLOAT_EQ(e.get<Dial>()->level, 8.0f);
}

TEST_F(AnimatorTest, AnAnimatorConfiguredAfterGoingLiveTakesItsStates) {
    Entity& e = engine.createEntity("Eagle");
    auto& a = eagle(e);  // added to a live object: its onActivate ran before the fields were set
    EXPECT_EQ(a.currentState(0), "Fly");
    a.SetBool("Glide", true);
    runFrames(1);
    EXPECT_EQ(a.currentState(0), "Glide");
}

TEST_F(AnimatorTest, ReactivationStartsOverFromTheDefaults) {
    Entity& e = spawn("Eagle", [&](Entity& e) { eagle(e); });
    auto& a = *e.get<Animator>();
    a.SetBool("Glide", true);
    runFrames(1);
    e.setActive(false);
    e.setActive(true);
    EXPECT_EQ(a.currentState(0), "Fly");
    EXPECT_FALSE(a.GetBool("Glide"));
}

// A pop-up word: the template's root, as it is activated (before its child's animator had any hook),
// reads the clip on the child's first layer and schedules its own removal after that clip's length.
class PopupRoot : public Component {
  public:
    PlayingClip seen;
    void onActivate() override {
        seen = entity().findChild("Word")->get<Animator>()->currentClip(0);
        engine().destroy(entity(), seen.length);
    }
};

TEST_F(AnimatorTest, CurrentClipAnswersRightAfterTheCopyIsMade) {
    std::vector<ContentProblem> problems;
    ASSERT_TRUE(loadAnimationLibrary(engine, contentFolder(), problems));
    auto root = engine.makeDetached("Popup");
    auto& probe = root->add<PopupRoot>();
    auto word = engine.makeDetached("Word");
    word->add<FakeGroup>();
    word->add<Animator>().states = {state("Pop", "PopupText"), state("Other", "", 4)};
    engine.adopt(std::move(word), root.get());
    Ref<Entity> copy = &engine.adopt(std::move(root));
    EXPECT_EQ(probe.seen.name, "PopupText");
    EXPECT_DOUBLE_EQ(probe.seen.length, 1.2);
    runFrames(71);
    ASSERT_TRUE(copy);
    EXPECT_NEAR(copy->findChild("Word")->transform().localScale().x, 1.0f, 1e-4);
    runFrames(3);
    EXPECT_FALSE(copy);
}

TEST_F(AnimatorTest, StatesWithoutClipReportTheirOwnLength) {
    Entity& e = spawn("e", [&](Entity& e) { e.add<Animator>().states = {state("Wait", "", 2.5f)}; });
    const PlayingClip c = e.get<Animator>()->currentClip(0);
    EXPECT_EQ(c.name, "");
    EXPECT_DOUBLE_EQ(c.length, 2.5);
    EXPECT_EQ(e.get<Animator>()->currentState(3), "");
}

}  // namespace
}  // namespace eyrie::animtest
