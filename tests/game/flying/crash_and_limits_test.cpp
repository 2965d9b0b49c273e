// The crash and the area limit on a small rig built in code: the main camera carrying the flight
// controller (for its warning text) and the crash sound's source, the eagle with its trigger ball,
// the boundary wall, trigger volumes to fly into and, unless a test goes without, the level manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_modules.h"
#include "engine/audio.h"
#include "engine/content.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/flying/LevelLimits.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/LifeControl.h"
#include "game/flying/PlayerMove.h"
#include "game/services/AudioScript.h"
#include "game/services/ProgressKeys.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

namespace fs = std::filesystem;
using game::AudioScript;
using game::LevelLimits;
using game::LevelManagerScript;
using game::LifeControl;
using game::PlayerMove;
using game::ProgressKeys;

const Vec3 kOpenSky{0, 50, 0};
const Vec3 kEdge{200, 50, 0};  // inside the limit volume "North"

// Counts the stays in limit volumes that the eagle's LevelLimits was told of (it sits after it).
struct StayCounter : Component {
    int stays = 0;
    void onTriggerStay(Collider& other) override {
        if (other.entity().compareTag("Limits"))
            ++stays;
    }
};

class CrashAndLimitsTest : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};
    Entity* eagle = nullptr;
    LifeControl* life = nullptr;
    LevelLimits* limits = nullptr;
    StayCounter* counter = nullptr;
    WorldText* alert = nullptr;
    MeshRenderer* boundary = nullptr;
    LevelManagerScript* manager = nullptr;
    Entity* failedDialogue = nullptr;
    fs::path content;

    void TearDown() override {
        if (!content.empty())
            fs::remove_all(content);
    }

    void build(bool withManager = true) {
        app::prepareEngine(engine, AudioOutput::Silent);
        engine.setStore(ProgressStore::inMemory());
        AudioSystem& audio = *AudioSystem::of(engine);
        audio.addClip(
            SoundClip::make("test-fall", std::vector<float>(std::size_t{10} * kAudioSampleRate, 0.5f)));
        audio.addClip(
            SoundClip::make("test-splash", std::vector<float>(std::size_t{10} * kAudioSampleRate, 0.5f)));

        Entity& camera = engine.createEntity("Main Camera");
        camera.setTag("MainCamera");
        camera.add<Camera>();
        camera.add<SoundSource>();
        Entity& alertObject = engine.createEntity("Limits Alert", &camera);
        alert = &alertObject.add<WorldText>();
        alertObject.setActive(false);
        auto& flight = camera.add<PlayerMove>();
        flight.LimitsAlert = alert;
        flight.setEnabled(false);  // only its warning text is wanted here, not the flight or the cries

        Entity& wall = engine.createEntity("Boundary");
        boundary = &wall.add<MeshRenderer>();
        boundary->material.SetColor("_TintColor", Color{1, 1, 1, 0});

        eagle = &engine.createEntity("Eagle");
        eagle->transform().setPosition(kOpenSky);
        auto& ball = eagle->add<SphereCollider>();
        ball.isTrigger = true;
        ball.radius = 1.2f;
        eagle->add<SoundSource>();  // the wing beats, which the failure silences
        life = &eagle->add<LifeControl>();
        life->Fall = SoundAsset{"test-fall"};
        limits = &eagle->add<LevelLimits>();
        limits->Fall = SoundAsset{"test-fall"};
        limits->AreaLimit = &wall;
        counter = &eagle->add<StayCounter>();

        Entity& effects = engine.createEntity("Sound Effects");
        effects.add<SoundSource>();
        effects.add<AudioScript>().waterSplashClip = SoundAsset{"test-splash"};

        volume("North", "Limits", kEdge);
        if (withManager) {
            failedDialogue = &engine.createEntity("Level Failed");
            failedDialogue->setActive(false);
            manager = &engine.createEntity("Level Manager").add<LevelManagerScript>();
            manager->levelFailedDialogue = failedDialogue;
            manager->eagleObj = eagle;
        }
        engine.frame();  // the manager's level start
        if (manager)
            manager->objectiveOkButton();
    }

    Entity& volume(const char* name, const char* tag, const Vec3& centre, const Vec3& size = {20, 20, 20},
                   bool trigger = true) {
        Entity& e = engine.createEntity(name);
        e.setTag(tag);
        e.transform().setPosition(centre);
        auto& box = e.add<BoxCollider>();
        box.isTrigger = trigger;
        box.size = size;
        return e;
    }

    void flyTo(const Vec3& position) { eagle->transform().setPosition(position); }
    // Frames until the eagle's LevelLimits has been told of `more` stays (at most one step a frame).
    void stay(int more) {
        const int until = counter->stays + more;
        for (int i = 0; i < 4 * more + 10 && counter->stays < until; ++i)
            engine.frame();
        ASSERT_EQ(counter->stays, until);
    }
    bool failed() { return failedDialogue->activeSelf(); }
    float alpha() { return boundary->material.GetColor("_TintColor").a; }
    std::size_t voices() { return AudioSystem::of(engine)->voiceCount(); }
    std::size_t splashes() { return eagle->children().size(); }

    // A content folder of one template, the splash, for water contacts to copy.
    void attachSplashContent() {
        content = fs::temp_directory_path() / ("eyrie-crash-" + std::to_string(::getpid()));
        fs::create_directories(content / "resources/Prefab");
        fs::create_directories(content / "scenes");
        std::ofstream(content / "build.json") << R"({ "scenes": ["Empty"], "start": "Empty" })";
        std::ofstream(content / "scenes/Empty.json") << R"({ "objects": [] })";
        std::ofstream(content / "resources/Prefab/TestSplash.json")
            << R"({ "object": { "name": "Splash" } })";
        std::vector<ContentProblem> problems;
        auto library = ContentLibrary::open(content, problems);
        ASSERT_TRUE(problems.empty()) << problemTexts(problems).front();
        ContentLibrary::attach(engine, std::move(library));
    }
};

// The warning counts down 5 to 0 and the level fails after 5 s at the limit; the crash sound plays on
// the camera, so the failure's silencing of the eagle does not cut it. Staying on fails nothing more.
TEST_F(CrashAndLimitsTest, TheWarningCountsDownFromFiveAndTheLimitFailsTheLevelOnce) {
    build();
    flyTo(kEdge);
    std::vector<std::string> shown;
    for (int i = 0; i < 400 && !limits->fall; ++i) {
        engine.frame();
        if (!alert->text.empty() && (shown.empty() || shown.back() != alert->text))
            shown.push_back(alert->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"STAY BACK\n5", "STAY BACK\n4", "STAY BACK\n3", "STAY BACK\n2",
                                               "STAY BACK\n1", "STAY BACK\n0"}));
    EXPECT_TRUE(alert->entity().activeSelf());
    EXPECT_NEAR(counter->stays, 250, 1) << "5 s of 0.02 s steps";
    EXPECT_FLOAT_EQ(limits->Cooldown, 0);
    EXPECT_FALSE(failed()) << "the failure shows its dialog on the next frame";
    engine.frame();
    EXPECT_TRUE(failed());
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0);
    EXPECT_EQ(engine.store().getText(ProgressKeys::GameOver), "LevelFailed");
    EXPECT_EQ(voices(), 1u) << "the crash sound on the camera's source";

    failedDialogue->setActive(false);
    engine.clock().setTimeScale(1);
    stay(100);
    EXPECT_FALSE(failed()) << "the limit fails a level once";
    EXPECT_EQ(voices(), 1u);
}

TEST_F(CrashAndLimitsTest, TheSecondsLeftAreRoundedHalfToEven) {
    build(false);
    const struct {
        float cooldown;
        const char* shown;
    } cases[] = {{4.5f, "4"}, {3.5f, "4"}, {2.5f, "2"}, {1.5f, "2"}, {0.5f, "0"}, {4.49f, "4"}, {4.51f, "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cooldown);
        flyTo(kOpenSky);
        engine.runFrames(3);
        limits->Cooldown = c.cooldown;
        flyTo(kEdge);
        stay(1);
        EXPECT_EQ(alert->text, std::string("STAY BACK\n") + c.shown);
    }
}

// Leaving the limit, or any other volume while still at the limit, starts the count again at 5. Out
// of the limit the warning is hidden; still at it, the same step's stay shows it again.
struct LeaveCase {
    const char* name;  // what the eagle leaves
    Vec3 to;
    bool warningHidden;
};

class LeavingAVolume : public CrashAndLimitsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingAVolume, StartsTheCountAgainFromFive) {
    const LeaveCase& c = GetParam();
    build();
    volume("Cloud", "Untagged", kEdge, {6, 6, 6});
    flyTo(kEdge);
    stay(100);
    EXPECT_EQ(alert->text, "STAY BACK\n3");
    flyTo(c.to);
    for (int i = 0; i < 5 && limits->Cooldown < 4; ++i)
        engine.frame();
    EXPECT_GE(limits->Cooldown, 4.98f);
    EXPECT_EQ(alert->entity().activeSelf(), !c.warningHidden);
    flyTo(kEdge);
    stay(1);
    EXPECT_EQ(alert->text, "STAY BACK\n5");
    EXPECT_TRUE(alert->entity().activeSelf());
    EXPECT_FALSE(failed());
}

INSTANTIATE_TEST_SUITE_P(Volumes, LeavingAVolume,
                         ::testing::Values(LeaveCase{"TheLimit", kOpenSky, true},
                                           LeaveCase{"ACloudInsideIt", kEdge + Vec3(8, 0, 0), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each volume reports its own stay, so in two overlapping ones the 5 s run out in 2.5 s.
TEST_F(CrashAndLimitsTest, InTwoOverlappingLimitVolumesTheCountRunsTwiceAsFast) {
    build();
    volume("North-East", "Limits", kEdge + Vec3(5, 0, 0));
    flyTo(kEdge);
    int steps = 0;
    for (int i = 0; i < 400 && !limits->fall; ++i) {
        const int before = counter->stays;
        engine.frame();
        steps += counter->stays > before ? 1 : 0;
    }
    EXPECT_NEAR(steps, 125, 1);
    EXPECT_NEAR(counter->stays, 250, 2);
    engine.frame();
    EXPECT_TRUE(failed());
}

// The boundary fades in by a third a second during the first stay; after that the per-frame fading
// out cancels the per-step fading in, and the material only changes while the eagle is at the limit.
// The fading out stops at 0: an alpha below it would keep the boundary hidden for ever.
TEST_F(CrashAndLimitsTest, TheBoundaryFadesInDuringTheFirstStayAndThenHoldsItsAlpha) {
    build();
    flyTo(kEdge);
    stay(75);
    EXPECT_NEAR(alpha(), 75 * 0.02f / 3, 1e-4f);
    const Color colour = boundary->material.GetColor("_TintColor");
    EXPECT_EQ((std::vector<float>{colour.r, colour.g, colour.b}), (std::vector<float>{1, 1, 1}));
    EXPECT_FALSE(limits->invertColor);

    flyTo(kOpenSky);
    engine.frame();
    const float atExit = alpha();
    engine.runSeconds(3);
    EXPECT_TRUE(limits->invertColor);
    EXPECT_FLOAT_EQ(alpha(), atExit) << "outside the limit the material is left alone";
    EXPECT_FLOAT_EQ(limits->Tint, 0) << "the tint falls to clear and no further";

    flyTo(kEdge);
    for (int frame = 0; frame < 120; ++frame) {
        engine.frame();
        ASSERT_GE(limits->Tint, 0) << "frame " << frame;
        ASSERT_GE(alpha(), 0) << "frame " << frame;
    }
    EXPECT_NEAR(limits->Tint, 0, 0.01f);
    EXPECT_NEAR(alpha(), limits->Tint, 0.01f) << "the stay writes the tint it keeps";
}

TEST_F(CrashAndLimitsTest, TerrainFailsTheLevelAtOnceWithTheCrashSound) {
    build();
    volume("Island", "Terrain", {0, -100, 0}, {50, 20, 50}, false);
    flyTo({0, -100, 0});
    int frames = 0;
    while (frames < 5 && !failed()) {
        engine.frame();
        ++frames;
    }
    EXPECT_TRUE(failed());
    EXPECT_LE(frames, 3) << "the first step's contact, the dialog a frame later";
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0);
    EXPECT_EQ(engine.store().getText(ProgressKeys::GameOver), "LevelFailed");
    EXPECT_EQ(voices(), 1u) << "the crash sound on the camera's source";
}

// A completed level can no longer fail: neither the terrain nor the limit counts then.
TEST_F(CrashAndLimitsTest, NeitherTerrainNorTheLimitFailsACompletedLevel) {
    build();
    volume("Island", "Terrain", {0, -100, 0}, {50, 20, 50}, false);
    manager->levelcomplete = true;
    flyTo(kEdge);
    stay(300);
    flyTo({0, -100, 0});
    engine.runFrames(5);
    EXPECT_FALSE(failed());
    EXPECT_FALSE(limits->fall);
    EXPECT_EQ(engine.store().getText(ProgressKeys::GameOver), "");
    EXPECT_EQ(voices(), 0u);
}

// Water splashes (sound, effect under the eagle when there is one) and logs "Water", but the level
// goes on, complete or not.
struct WaterCase {
    const char* name;
    const char* splash;
    bool complete;
    std::size_t copies;
};

class WaterContact : public CrashAndLimitsTest, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(WaterContact, SplashesAndLogsWithoutFailing) {
    const WaterCase& c = GetParam();
    build();
    attachSplashContent();
    volume("Lake", "Water", {0, 0, 0}, {50, 4, 50});
    life->SplashEffect = TemplateAsset{c.splash};
    manager->levelcomplete = c.complete;
    flyTo({0, 0, 0});
    engine.runFrames(5);
    EXPECT_EQ(engine.log().count("Water"), 1);
    EXPECT_EQ(splashes(), c.copies);
    if (c.copies) {
        EXPECT_EQ(eagle->children().front()->name(), "Splash");
    }
    EXPECT_EQ(voices(), 1u) << "the splash sound";
    EXPECT_FALSE(failed());
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Splashes, WaterContact,
                         ::testing::Values(WaterCase{"WithTheEffect", "Prefab/TestSplash", false, 1},
                                           WaterCase{"InACompletedLevel", "Prefab/TestSplash", true, 1},
                                           WaterCase{"WithNoEffectSet", "", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene without a level manager: the limit, the terrain and the water do what they can without it.
TEST_F(CrashAndLimitsTest, WithoutALevelManagerNothingFailsAndNothingBreaks) {
    build(false);
    volume("Island", "Terrain", {0, -100, 0}, {50, 20, 50}, false);
    volume("Lake", "Water", {100, -100, 0}, {50, 20, 50});
    flyTo(kEdge);
    stay(300);
    EXPECT_TRUE(alert->entity().activeSelf());
    EXPECT_LT(limits->Cooldown, 0);
    EXPECT_FALSE(limits->fall);
    flyTo({0, -100, 0});
    engine.runFrames(3);
    flyTo({100, -100, 0});
    engine.runFrames(3);
    EXPECT_EQ(engine.log().count("Water"), 1);
    EXPECT_EQ(voices(), 1u) << "only the splash sound";
}

}  // namespace
}  // namespace eyrie::testing
