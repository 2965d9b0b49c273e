/*
 * Drives the loading routine frame by frame from "Menu" to "Level" and checks what the slider and
 * text show, when the time scale changes and when the routine ends. SetUp loads "Menu" and wires
 * its Screen, whose coroutines await SceneLoading and then set `finished`. runUntilSceneChanges
 * steps the engine and collects the text of each frame that ends in the old scene. The Screen goes
 * with its scene unless kept across loads, so a test must keep it or find the new one before using
 * it after the switch.
 */
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "game/services/SceneLoading.h"
#include "tests/support/case_names.h"

namespace eyrie::game {
namespace {

using test_names::PrintTo;

// A screen with a loading panel's slider (0 to 100) and text, and the routine's owner.
struct Screen : Component {
    // The scene builder leaves both references empty, so they must be pointed at a screen's slider
    // and label before a routine is started on it.
    Ref<Slider> bar;
    Ref<Label> text;
    bool finished = false;

    Routine load(SceneLoading::Instance instance) {
        co_await SceneLoading::Load(std::move(instance), bar, text);
        finished = true;
    }
    // Takes a load that already exists, where `load` above has SceneLoading begin one. This lets a
    // test hand over a load in a chosen state.
    Routine follow(std::shared_ptr<SceneLoad> load, SceneLoading::Instance instance) {
        co_await SceneLoading::Follow(std::move(load), std::move(instance), bar, text);
        finished = true;
    }
};

class SceneLoadingTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    Screen* screen = nullptr;
    std::vector<std::string> texts;  // the loading text after each frame the old scene was still there

    // Both scenes share one builder, so "Level" has a Screen of its own to be found after the
    // switch.
    void SetUp() override {
        installUi(engine);
        auto build = [](Engine& e, std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>&) {
            auto root = e.makeDetached("Screen");
            root->add<Screen>();
            root->add<Slider>();
            root->add<Label>();
            roots.push_back(std::move(root));
            return true;
        };
        engine.registerScene("Menu", build);
        engine.registerScene("Level", build);
        ASSERT_TRUE(engine.loadSceneNow("Menu"));
        screen = engine.findFirst<Screen>();
        screen->bar = screen->entity().get<Slider>();
        screen->bar->setMaxValue(100);
        screen->text = screen->entity().get<Label>();
    }

    // Frames until the scene changed, noting the text after each one. The old screen is gone after
    // the switch unless it was kept across loads.
    void runUntilSceneChanges(int limit = 20) {
        // The scene is checked again after the frame because the switch can happen within it, and
        // `screen` may then point to a destroyed object. The limit ends the loop when a load never
        // switches.
        for (int i = 0; i < limit && engine.activeSceneName() == "Menu"; ++i) {
            engine.frame();
            if (engine.activeSceneName() == "Menu")
                texts.push_back(screen->text->text);
        }
    }
};

struct ProgressCase {
    float progress;
    std::string suffix;
    float max;  // the slider's range is content: a shorter one clamps what is read back
    float slider;
    std::string text;
};
// The shared printer needs a `name` member, which this struct lacks, so a case is listed by its
// expected text.
void PrintTo(const ProgressCase& c, std::ostream* out) {
    *out << test_names::caseText(c.text);
}

class ProgressDisplay : public SceneLoadingTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressDisplay, ShowsProgressTimes112TruncatedAndTheValueReadBackWithItsSuffix) {
    const ProgressCase& c = GetParam();
    // Has to come before ShowProgress, because the text is taken from the slider after it has
    // clamped the value.
    screen->bar->setMaxValue(c.max);
    SceneLoading::ShowProgress(c.progress, screen->bar.get(), screen->text.get(), c.suffix);
    EXPECT_FLOAT_EQ(screen->bar->value(), c.slider);
    EXPECT_EQ(screen->text->text, c.text);
}

// For example, 0.3 x 112 = 33.6 shows as 33, and 0.9 x 112 = 100.8 shows as 100. With a maximum of
// 50 the same 0.9 is clamped, and the text reads "50%".
INSTANTIATE_TEST_SUITE_P(
    Suffixes, ProgressDisplay,
    ::testing::Values(ProgressCase{0.5f, " %", 100, 56, "56 %"}, ProgressCase{0.5f, "%", 100, 56, "56%"},
                      ProgressCase{0.5f, "", 100, 56, "56"}, ProgressCase{0.9f, " %", 100, 100, "100 %"},
                      ProgressCase{0.9f, "%", 100, 100, "100%"}, ProgressCase{0.9f, "", 100, 100, "100"},
                      ProgressCase{0.0f, " %", 100, 0, "0 %"}, ProgressCase{0.3f, " %", 100, 33, "33 %"},
                      ProgressCase{0.9f, "%", 50, 50, "50%"}));

TEST_F(SceneLoadingTest, RunsAtTimeScaleZeroAndSetsOneOnlyWhenItsInstanceDoes) {
    engine.clock().setTimeScale(0);
    screen->startRoutine(screen->load({.scene = "Level", .setTimeScaleOne = false, .suffix = "%"}));
    EXPECT_EQ(screen->text->text, "0%") << "the first display is in the frame the load began";
    // Steps of 0.225 times 112 give 25.2, 50.4 and 75.6, shown as 25, 50 and 75. The "100%" is
    // missing from `texts` because that frame ends in "Level", where nothing is noted.
    runUntilSceneChanges();
    EXPECT_EQ(engine.activeSceneName(), "Level");
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
    // The engine's load rises by 0.225 at the end of each frame; the routine shows it in the next
    // frame's routine pass. The frame that shows 0.9 as "100%" is drawn, then its end switches.
    EXPECT_EQ(texts, (std::vector<std::string>{"0%", "25%", "50%", "75%"}));
}

TEST_F(SceneLoadingTest, AnInstanceThatSetsTimeScaleOneDoesSoBeforeTheLoadBegins) {
    engine.clock().setTimeScale(0);
    // The scale is checked before any frame runs, so it must be set within startRoutine itself.
    screen->startRoutine(screen->load({.scene = "Level", .setTimeScaleOne = true, .suffix = " %"}));
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    runUntilSceneChanges();
    EXPECT_EQ(engine.activeSceneName(), "Level");
}

TEST_F(SceneLoadingTest, ALoadAlreadyDoneWritesNoText) {
    // A load that a surviving object followed to its end, handed to a routine afterwards.
    auto load = engine.loadSceneAsync("Level");
    for (int i = 0; i < 10 && !load->isDone(); ++i)
        engine.frame();
    ASSERT_TRUE(load->isDone());
    // SetUp's screen went with "Menu", so the pointer and both references are taken anew from the
    // "Level" screen.
    screen = engine.findFirst<Screen>();
    screen->bar = screen->entity().get<Slider>();
    screen->text = screen->entity().get<Label>();
    screen->text->text = "untouched";
    screen->startRoutine(screen->follow(load, {.scene = "Level", .suffix = " %"}));
    EXPECT_EQ(screen->text->text, "untouched");
    EXPECT_FLOAT_EQ(screen->bar->value(), 0);
    engine.frame();
    EXPECT_TRUE(screen->finished);
}

TEST_F(SceneLoadingTest, TheFurtherWaitAfterDoneCountsScaledTime) {
    // Keeps the screen and its routine alive through the switch; without it, `finished` could not
    // be read afterwards.
    engine.keepAcrossLoads(screen->entity());
    screen->startRoutine(
        screen->load({.scene = "Level", .setTimeScaleOne = true, .suffix = "", .waitAfterDone = 1.0}));
    runUntilSceneChanges();
    ASSERT_EQ(engine.activeSceneName(), "Level");
    engine.frame();
    EXPECT_FALSE(screen->finished);
    engine.clock().setTimeScale(0);
    engine.runSeconds(2);
    EXPECT_FALSE(screen->finished) << "a frozen game does not end the wait";
    engine.clock().setTimeScale(1);
    // The two frozen seconds add nothing, so this run alone must cover the 1.0 s wait, with 0.05 s
    // to spare.
    engine.runSeconds(1.05);
    EXPECT_TRUE(screen->finished);
}

TEST_F(SceneLoadingTest, AnUnknownSceneEndsTheRoutineAndKeepsTheScene) {
    // The routine ends inside startRoutine, before any frame, so `finished` is already true on the
    // next line.
    screen->startRoutine(screen->load({.scene = "Nowhere", .suffix = " %"}));
    EXPECT_TRUE(screen->finished);
    engine.frame();
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    EXPECT_TRUE(engine.log().contains("Nowhere"));
}

TEST_F(SceneLoadingTest, FullBarFillsTheSliderAndHidesTheLoadingPanel) {
    Entity& loading = engine.createEntity("loading");
    SceneLoading::FullBar(screen->bar.get(), screen->text.get(), "%", &loading);
    EXPECT_FLOAT_EQ(screen->bar->value(), 100);
    EXPECT_EQ(screen->text->text, "100%");
    EXPECT_FALSE(loading.activeInHierarchy());
    // The panel argument is left out here, so FullBar must also work with no panel to hide, and an
    // empty suffix leaves the bare number.
    SceneLoading::FullBar(screen->bar.get(), screen->text.get(), "");
    EXPECT_EQ(screen->text->text, "100");
}

}  // namespace
}  // namespace eyrie::game
