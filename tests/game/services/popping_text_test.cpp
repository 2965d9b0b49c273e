/*
 * Checks the scoring words that pop up over a scorer, from the call that makes one to its removal.
 * A test calls prepare() to install the modules and content, then startScene() to load an empty
 * scene and stage it, then the controller's Initialize(), and only then asks Createfloatingtext()
 * for a word. The controller keeps state between calls: its template outlasts a scene change,
 * while its canvas belongs to one scene, so Initialize() has to follow each startScene(). The
 * remaining tests drive FloatingText without the controller and burst the effect templates under
 * the eagle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/content.h"
#include "engine/render/camera.h"
#include "engine/ui.h"
#include "game/register_game.h"
#include "game/services/FloatingText.h"
#include "game/services/PoppingTextController.h"
#include "tests/support/case_names.h"

namespace eyrie::game {
namespace {

using test_names::PrintTo;

// The real content's clips and templates (the pop-up template among them), with scenes of the
// test's own: each holds a screen "Canvas", a main camera at the origin looking along +Z, and an
// "Eagle" 20 m straight ahead of it.
class PoppingTextTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};

    // Types are registered before any content is read, and the animation library is loaded in both
    // modes. With `withContent` false only the template library stays unattached, so a test can
    // see the controller fail on its template alone.
    void prepare(bool withContent = true) {
        registerAnimationTypes();
        registerUiTypes();
        registerGame();
        installAnimation(engine);
        installUi(engine);
        const auto folder = std::filesystem::path(EYRIE_SOURCE_DIR) / "content";
        std::vector<ContentProblem> problems;
        ASSERT_TRUE(loadAnimationLibrary(engine, folder, problems));
        if (withContent) {
            auto library = ContentLibrary::open(folder, problems);
            ASSERT_TRUE(problems.empty()) << problemTexts(problems).front();
            ContentLibrary::attach(engine, std::move(library));
        }
        // The builders add no roots and report success, so a loaded scene is empty until
        // startScene() fills it. Two names are needed to test a change from one scene to another.
        for (const char* scene : {"First", "Second"})
            engine.registerScene(scene, [](Engine&, auto&, auto&) { return true; });
    }

    // Loads `scene` and stages it; returns the eagle.
    Entity& startScene(const char* scene, bool withCanvas = true, bool withCamera = true) {
        // The load comes first because it ends the previous scene along with its objects; anything
        // created before it would not be part of the scene under test.
        EXPECT_TRUE(engine.loadSceneNow(scene));
        if (withCanvas)
            engine.createEntity("Canvas").add<Canvas>();
        if (withCamera) {
            Entity& camera = engine.createEntity("Main Camera");
            camera.setTag("MainCamera");
            camera.add<Camera>();
        }
        // The eagle is made even when the canvas or the camera is left out, so every caller has a
        // scorer to pass on.
        Entity& eagle = engine.createEntity("Eagle");
        eagle.transform().setPosition(Vec3(0, 0, 20));
        return eagle;
    }

    Entity* canvas() { return engine.find("Canvas"); }
    // Follows the pop-up to its animator, then reads the label on the entity that animator sits
    // on, which need not be the pop-up's root. A break anywhere in that chain gives "<no label>",
    // so a comparison fails with readable text instead of dereferencing null.
    static std::string wordOf(const Entity& popup) {
        const FloatingText* floating = popup.get<FloatingText>();
        const Animator* animator = floating ? floating->animator.get() : nullptr;
        const Label* label = animator ? animator->entity().get<Label>() : nullptr;
        return label ? label->text : "<no label>";
    }
    int popupsAlive() { return static_cast<int>(engine.findAll<FloatingText>(true).size()); }
};

TEST_F(PoppingTextTest, AWordLandsOnTheCanvasAtTheScorersScreenPointWithItsText) {
    prepare();
    Entity& eagle = startScene("First");
    PoppingTextController::Initialize();

    Entity* first = PoppingTextController::Createfloatingtext("CHECKPOINT", eagle);
    Entity* second = PoppingTextController::Createfloatingtext("FISH", eagle);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "two scores in one frame make two pop-ups";
    EXPECT_EQ(first->parent(), canvas());
    EXPECT_EQ(wordOf(*first), "CHECKPOINT");
    EXPECT_EQ(wordOf(*second), "FISH");

    // An off-centre scorer: up and to the right of the screen's centre.
    eagle.transform().setPosition(Vec3(4, 3, 20));
    Entity* third = PoppingTextController::Createfloatingtext("Fish", eagle);
    ASSERT_NE(third, nullptr);
    // Taken before the frame runs, with the eagle already at its new place. Neither the eagle nor
    // the camera moves afterwards, so the point still holds for the comparison below.
    const Vec3 projected = Camera::main(engine)->worldToScreenPoint(eagle.transform().position());

    engine.frame();  // the layout runs: what the code placed must stay where it was put
    for (Entity* popup : {first, second}) {
        const Vec3 at = popup->transform().position();
        EXPECT_NEAR(at.x, 960, 1e-3) << "the screen's centre, straight ahead of the camera";
        EXPECT_NEAR(at.y, 540, 1e-3);
        EXPECT_NEAR(at.z, 0, 1e-6);
    }
    // Depth is compared with 0 and not with projected.z: the word has to lie flat on the canvas
    // however far away its scorer is.
    const Vec3 at = third->transform().position();
    EXPECT_GT(at.x, 960);
    EXPECT_GT(at.y, 540);
    EXPECT_NEAR(at.x, projected.x, 1e-3);
    EXPECT_NEAR(at.y, projected.y, 1e-3);
    EXPECT_NEAR(at.z, 0, 1e-6);
}

TEST_F(PoppingTextTest, APopUpLastsItsClipInGameTimeAndWaitsThroughAPause) {
    prepare();
    Entity& eagle = startScene("First");
    PoppingTextController::Initialize();
    // Held as a Ref, which turns false once the entity is removed; a raw pointer would dangle by
    // the last check.
    Ref<Entity> popup = PoppingTextController::Createfloatingtext("CHECKPOINT", eagle);
    ASSERT_TRUE(popup);
    // The run times below are chosen around this length, so a change to the clip in the content
    // fails here first, with a clear cause.
    ASSERT_NEAR(popup->get<FloatingText>()->animator->currentClip(0).length, 1.2, 1e-6);

    // Game time adds up as 0.6 + 0 (three seconds at time scale 0) + 0.5 = 1.1 s, just short of
    // 1.2 s. The final 0.2 s brings it to 1.3 s and past the end. Had the pause counted, the word
    // would have gone during the three seconds.
    engine.runSeconds(0.6);
    engine.clock().setTimeScale(0);
    engine.runSeconds(3);
    EXPECT_TRUE(popup) << "a paused game keeps the word on screen";
    engine.clock().setTimeScale(1);
    engine.runSeconds(0.5);
    EXPECT_TRUE(popup) << "1.1 s of game time is not yet the clip's 1.2 s";
    engine.runSeconds(0.2);
    EXPECT_FALSE(popup) << "removed once the clip has played";
}

// A pop-up whose animator plays no clip still goes away, after a second.
TEST_F(PoppingTextTest, APopUpWithoutAClipIsRemovedAfterASecond) {
    prepare();
    startScene("First");
    struct Case {
        const char* name;
        std::function<void(Entity&, FloatingText&)> setUp;
    };
    // The first case leaves `animator` null; the second sets one that has no clip to take a length
    // from. Its label shares the animator's entity, so SetText has somewhere to write.
    const Case cases[] = {
        {"no animator", [](Entity&, FloatingText&) {}},
        {"an animator without states",
         [](Entity& e, FloatingText& floating) {
             floating.animator = &e.add<Animator>();
             e.add<Label>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pop-up is built detached, so its animator and text are in place before adopt() makes
        // it live.
        auto tree = engine.makeDetached("Popup");
        auto& floating = tree->add<FloatingText>();
        c.setUp(*tree, floating);
        floating.SetText("FISH");  // nothing to write into, or the label: never a crash
        Ref<Entity> popup = &engine.adopt(std::move(tree));
        // The two runs bracket the one-second fallback: still there at 0.9 s, gone by 1.1 s.
        engine.runSeconds(0.9);
        EXPECT_TRUE(popup);
        engine.runSeconds(0.2);
        EXPECT_FALSE(popup);
    }
}

TEST_F(PoppingTextTest, TheTemplateOutlivesScenesWhileTheCanvasIsFoundAgainInEach) {
    prepare();
    // A pointer, since it is set again to the second scene's eagle; the first one goes with its
    // scene.
    Entity* eagle = &startScene("First");
    PoppingTextController::Initialize();
    ASSERT_EQ(PoppingTextController::pointPoptext->name, "Prefab/PopUptextparent");
    Ref<Entity> popup = PoppingTextController::Createfloatingtext("CHECKPOINT", *eagle);
    ASSERT_TRUE(popup);

    eagle = &startScene("Second");
    EXPECT_FALSE(popup) << "pop-ups die with their scene";
    EXPECT_EQ(PoppingTextController::Createfloatingtext("CHECKPOINT", *eagle), nullptr)
        << "until this scene initialises, the old scene's canvas is gone";
    // The refused word leaves exactly one message, which the second Initialize() below must not
    // need to repeat.
    EXPECT_EQ(engine.log().count("PoppingTextController: no \"Canvas\""), 1);

    PoppingTextController::Initialize();
    EXPECT_EQ(engine.log().count("loadTemplate"), 0);
    Entity* next = PoppingTextController::Createfloatingtext("CHECKPOINT", *eagle);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->parent(), canvas()) << "the second scene's canvas";
    EXPECT_EQ(wordOf(*next), "CHECKPOINT");
}

TEST_F(PoppingTextTest, AScorerBehindTheCameraShowsNoWord) {
    prepare();
    Entity& eagle = startScene("First");
    PoppingTextController::Initialize();
    // At -20 the eagle is behind the camera; at 0 it is level with it, where there is no distance
    // ahead to project by. Both must be refused alike.
    for (float z : {-20.0f, 0.0f}) {
        SCOPED_TRACE(z);
        eagle.transform().setPosition(Vec3(0, 0, z));
        EXPECT_EQ(PoppingTextController::Createfloatingtext("CHECKPOINT", eagle), nullptr);
    }
    EXPECT_EQ(popupsAlive(), 0) << "no copy is made for a spot that is not shown";
    // Matches on the bare class name, so any message with the controller's prefix would fail this,
    // not just one particular wording.
    EXPECT_EQ(engine.log().count("PoppingTextController"), 0) << "not a fault: nothing to say";
}

// The effects copied under the eagle burst at once, travel with it and are gone within two seconds.
TEST_F(PoppingTextTest, EffectTemplatesBurstUnderTheEagleAndRemoveThemselves) {
    prepare();
    Entity& eagle = startScene("First");
    for (const char* path : {"Prefab/SplashEffect", "Prefab/GetPoints", "Prefab/WaterSplash"}) {
        SCOPED_TRACE(path);
        Ref<Entity> effect = instantiate(loadTemplate(path), eagle);
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->parent(), &eagle);
        engine.frame();
        // This pointer belongs to the effect and is not used after the two-second run, by which
        // time the effect is gone. Only the Ref is checked then.
        const ParticleBurst* burst = effect->get<ParticleBurst>();
        ASSERT_NE(burst, nullptr);
        EXPECT_TRUE(burst->isAlive());
        engine.runSeconds(2);
        EXPECT_FALSE(effect);
    }
}

// One piece of the set-up to leave out. The three flags go to prepare() and startScene(), and
// `line` is the start of the expected message, after the controller's prefix.
struct MissingPiece {
    const char* name;
    bool content, canvas, camera;
    const char* line;
};

// Adds a parameter to the existing fixture through WithParamInterface, so prepare(), startScene()
// and the helpers are shared with the plain tests.
class PoppingTextMissingTest : public PoppingTextTest, public ::testing::WithParamInterface<MissingPiece> {};

// Each case is a run of its own, since the template is held for a whole run.
TEST_P(PoppingTextMissingTest, ShowsNoWordAndSaysWhy) {
    const MissingPiece& c = GetParam();
    prepare(c.content);
    Entity& eagle = startScene("First", c.canvas, c.camera);
    PoppingTextController::Initialize();
    EXPECT_EQ(PoppingTextController::Createfloatingtext("CHECKPOINT", eagle), nullptr);
    EXPECT_EQ(popupsAlive(), 0);
    // The count spans both calls above, so the reason may be logged by Initialize() or by
    // Createfloatingtext(), but not by both.
    EXPECT_EQ(engine.log().count(std::string("PoppingTextController: ") + c.line), 1);
    EXPECT_TRUE(engine.log().contains("the word \"CHECKPOINT\" is not shown"));
    engine.runFrames(3);  // and the run goes on
}

// Each row has exactly one flag false, so its message can only come from that piece. The names
// become part of the test names, where gtest accepts no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Pieces, PoppingTextMissingTest,
                         ::testing::Values(MissingPiece{"NoTemplate", false, true, true,
                                                        "no pop-up template \"Prefab/PopUptextparent\""},
                                           MissingPiece{"NoCanvas", true, false, true,
                                                        "no \"Canvas\" in this scene"},
                                           MissingPiece{"NoMainCamera", true, true, false, "no main camera"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::game
