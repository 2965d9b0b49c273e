/*
 * Checks how the engine replaces one scene with another and what outlives the change. The fixture
 * registers two working scenes and a broken one, then loads the first before each test. A load
 * requested by name or position takes effect at the end of a frame, so tests request it, run a
 * frame and then look at the result. Service and Manager show the two fates of a class-wide
 * reference: one stays with its surviving object, the other is replaced by the new scene's object.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace eyrie::testing {
namespace {

// A single-instance service that survives scene loads; a later copy destroys itself.
class Service : public Component {
  public:
    static inline RunStatic<Ref<Service>> instance;
    int id = 0;
    void onCreate() override {
        if (*instance && instance->get() != this) {
            // The entity stays in memory until a frame ends, so the return is needed to keep this
            // copy from taking over the instance.
            engine().destroy(entity());
            return;
        }
        instance = Ref<Service>(this);
        engine().keepAcrossLoads(entity());
    }
};

// A per-scene manager: its class-wide reference must read empty once its scene is gone.
class Manager : public Component {
  public:
    static inline RunStatic<Ref<Manager>> instance;
    int frames = 0;
    // Overwrites without a check, so the manager created last is the one referred to.
    void onCreate() override { instance = Ref<Manager>(this); }
    Routine count() {
        // Has no end of its own; it stops when the engine drops the routine, which lets a test
        // count it as live until then.
        for (;;) {
            co_await nextFrame();
            ++frames;
        }
    }
};

// Drives an asynchronous load the way a loading screen does and records what it saw.
class Loader : public Component {
  public:
    std::vector<float> progress;
    // Shared, so a test can keep the load's state after the component that started it is gone.
    std::shared_ptr<SceneLoad> load;
    bool sawDone = false;
    Routine run(std::string scene, bool allow) {
        load = engine().loadSceneAsync(scene);
        load->setAllowActivation(allow);
        while (!load->isDone()) {
            // Sampled before each wait, so the first value is taken inside startRoutine, before
            // any frame has run.
            progress.push_back(load->progress());
            co_await nextFrame();
        }
        sawDone = true;
    }
};

class Scenes : public ::testing::Test {
  protected:
    Engine engine{{.echoLog = false}};

    void SetUp() override {
        auto managerScene = [](const std::string& marker) {
            // Captures the marker by value because the engine calls the builder later, when the
            // parameter no longer exists.
            return
                [marker](Engine& e, std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>&) {
                    // Detached, so Manager::onCreate, and with it the change of instance, waits
                    // until the engine puts the roots live.
                    auto root = e.makeDetached(marker);
                    root->add<Manager>();
                    auto svc = e.makeDetached("Service");
                    svc->add<Service>();
                    roots.push_back(std::move(root));
                    roots.push_back(std::move(svc));
                    return true;
                };
        };
        // Order matters: positions follow registration, so First is 0 and Second is 1.
        engine.registerScene("First", managerScene("FirstRoot"));
        engine.registerScene("Second", managerScene("SecondRoot"));
        engine.registerScene("Broken", [](Engine&, auto&, std::vector<std::string>& errors) {
            errors.push_back("Broken.scene:3:5: something is wrong");
            return false;
        });
        ASSERT_TRUE(engine.loadSceneNow("First"));
    }
};

TEST_F(Scenes, BuildListGivesPositionsAndLoadsByNameAndPosition) {
    EXPECT_EQ(engine.activeSceneName(), "First");
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    ASSERT_TRUE(engine.loadScene(1));
    EXPECT_EQ(engine.activeSceneName(), "First") << "the switch waits for the end of the frame";
    engine.frame();
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_NE(engine.find("SecondRoot"), nullptr);
    EXPECT_EQ(engine.find("FirstRoot"), nullptr);
}

TEST_F(Scenes, UnknownOrBrokenScenesKeepTheCurrentOneAndSayWhy) {
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_FALSE(engine.loadScene(17));
    EXPECT_TRUE(engine.log().contains("\"Nowhere\" is not in the build"));
    // Accepted because the name is registered; the failure comes to light when the builder runs at
    // the end of the frame.
    EXPECT_TRUE(engine.loadScene("Broken"));
    engine.frame();
    EXPECT_EQ(engine.activeSceneName(), "First");
    EXPECT_NE(engine.find("FirstRoot"), nullptr);
    EXPECT_TRUE(engine.log().contains("Broken.scene:3:5: something is wrong"));
}

TEST_F(Scenes, ClassWideReferenceIntoAnUnloadedSceneReadsEmpty) {
    // A copy that keeps pointing at the old manager, while the class-wide reference moves on to
    // the new one.
    Ref<Manager> first = *Manager::instance;
    ASSERT_TRUE(first);
    engine.loadScene("Second");
    engine.frame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(*Manager::instance) << "the new scene's manager replaced it";
    EXPECT_EQ(Manager::instance->get()->entity().name(), "SecondRoot");
}

TEST_F(Scenes, SurvivingServiceStaysAndItsLaterCopyDestroysItself) {
    Ref<Service> original = *Service::instance;
    ASSERT_TRUE(original);
    engine.loadScene("Second");
    engine.frame();
    // The first frame ends with the switch, during which the new copy asks to be destroyed; this
    // one gives it another frame end to be removed at.
    engine.frame();
    EXPECT_TRUE(original);
    EXPECT_EQ(Service::instance->get(), original.get());
    EXPECT_EQ(engine.findAll<Service>().size(), 1u);
}

TEST_F(Scenes, RoutinesEndWithTheirScene) {
    auto* manager = Manager::instance->get();
    manager->startRoutine(manager->count());
    engine.runFrames(2);
    EXPECT_EQ(engine.liveRoutineCount(), 1u);
    engine.loadScene("Second");
    engine.frame();
    EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST_F(Scenes, AsyncLoadRisesToNineTenthsHoldsUntilAllowedThenReplacesTheScene) {
    Entity& loaderHost = engine.createEntity("LoaderHost");
    engine.keepAcrossLoads(loaderHost);  // so it can watch the load finish
    auto& loader = loaderHost.add<Loader>();
    loader.startRoutine(loader.run("Second", false));
    engine.runFrames(8);
    ASSERT_GE(loader.progress.size(), 6u);
    for (std::size_t i = 1; i < loader.progress.size(); ++i)
        EXPECT_GE(loader.progress[i], loader.progress[i - 1]);
    EXPECT_FLOAT_EQ(loader.progress.front(), 0.0f);
    // With activation held back, progress stops at 0.9 however many frames pass.
    EXPECT_FLOAT_EQ(loader.progress.back(), 0.9f);
    EXPECT_FALSE(loader.load->isDone());
    EXPECT_EQ(engine.activeSceneName(), "First");

    Ref<Manager> old = *Manager::instance;
    loader.load->setAllowActivation(true);
    engine.frame();
    EXPECT_TRUE(loader.load->isDone());
    EXPECT_FLOAT_EQ(loader.load->progress(), 1.0f);
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_FALSE(old);
    // The switch came at the end of the previous frame, after the loader's routine had had its
    // turn, so the routine notices only now.
    engine.frame();
    EXPECT_TRUE(loader.sawDone);
}

TEST_F(Scenes, ImmediateLoadFromInsideAFrameWaitsForTheFramesEnd) {
    auto* manager = Manager::instance->get();
    auto& loader = manager->entity().add<Loader>();
    // Takes the loader as a parameter instead of capturing it: the lambda object is gone after
    // this statement, while the coroutine lives on and would read dead captures.
    loader.startRoutine([](Loader& self) -> Routine {
        co_await nextFrame();
        self.engine().loadSceneNow("Second");
        EXPECT_EQ(self.engine().activeSceneName(), "First") << "the caller is still alive";
    }(loader));
    engine.runFrames(2);
    EXPECT_EQ(engine.activeSceneName(), "Second");
}

TEST_F(Scenes, AsyncLoadOwnedByTheOldSceneEndsWithIt) {
    auto* manager = Manager::instance->get();
    auto& loader = manager->entity().add<Loader>();
    loader.startRoutine(loader.run("Second", true));
    // Copied now because the loader belongs to the first scene and is freed with it, so it must
    // not be touched after the frames below. The pointer is already set, since a routine runs up
    // to its first wait when started.
    std::shared_ptr<SceneLoad> load = loader.load;
    engine.runFrames(10);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(engine.activeSceneName(), "Second");
    EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST(RunState, ANewRunStartsWithFreshClassWideValues) {
    const EngineSettings s{.echoLog = false};
    // Static, so the same object lives through both engines and only the start of a new run can
    // reset it.
    static RunStatic<int> counter{7};
    {
        // The inner scope ends this engine before the second one is made.
        Engine first(s);
        EXPECT_EQ(*counter, 7);
        counter = 9;
        EXPECT_EQ(*counter, 9);
    }
    Engine second(s);
    EXPECT_EQ(*counter, 7);
}

}  // namespace
}  // namespace eyrie::testing
