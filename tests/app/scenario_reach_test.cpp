// The scenario language's reach beyond fields: formulas with kept values, counts and screen points;
// sounds played since a mark; the log's order; the mixer's and the ad networks' reports; animator
// parameters and live trail and particle counts; ad clicks; and a restart on the same progress. One
// small stage scene holds a speaker, a bird with an animator, a trail, a burst, a camera and a canvas.
#include "app/scenario/runner.h"
#include "app/text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/ads.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/core/inspector.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "tests/app/scenario_failure_check.h"
#include "tests/support/case_names.h"

namespace eyrie::app {
namespace {

// Plays what a scenario calls for through the speaker's source.
struct Speaker : Component {
    // Plays "Cry" as a one-shot at volume scale 0.5 rather than as the source's own clip, which is
    // why the scripts can match it with "oneshot" and "scale 0.5".
    void Cry() { entity().get<SoundSource>()->PlayOneShot(SoundAsset{"Cry"}, 0.5f); }
    // Plays whatever clip the source holds. buildStage sets that to "Wind", so the scripts see
    // this sound as a "clip" play and not as a one-shot.
    void Wind() { entity().get<SoundSource>()->Play(); }
    // Puts the cry off by the given time so that `until` has something to wait for. At 1/60 s a
    // frame, 0.5 s comes out as 30 frames. The lambda keeps `this`, so it must not run after the
    // component is gone.
    void CryIn(float seconds) {
        invoke([this] { Cry(); }, seconds);
    }
    // The strings are what a script writes after `call Speaker.`, so renaming one here breaks the
    // scripts that use it.
    static void reflect(Reflector<Speaker>& r) {
        r.method("Cry", &Speaker::Cry);
        r.method("CryIn", &Speaker::CryIn);
        r.method("Wind", &Speaker::Wind);
    }
};

// Asks the ad networks for a banner and an interstitial, as the game's ad service would.
struct AdAsker : Component {
    // Both ads are kept as members because Ask and Show are separate script lines: the
    // interstitial made by the first must still exist when the second runs.
    std::shared_ptr<BannerAd> banner;
    std::shared_ptr<InterstitialAd> interstitial;
    // The order of the loads matters to the tests: the banner is read as ads.requests[0] and the
    // interstitial as ads.requests.last. Caching on the secondary network adds no request, so the
    // count stays at 2, and it shows up in ads.secondary.calls instead.
    void Ask() {
        AdPlatform& ads = *AdPlatform::of(engine());
        // Set before either ad loads. The banner's request is then expected to report
        // childDirected as "true", and its own two test devices as "device-1, device-2".
        ads.primary().setRequestConfiguration({true, {"device-1"}});
        banner = ads.primary().createBanner("unit-banner", AdSize::Banner, AdPosition::Top);
        banner->loadAd(AdRequest{{"device-1", "device-2"}});
        interstitial = ads.primary().createInterstitial("unit-full");
        interstitial->loadAd(AdRequest{});
        ads.secondary().cacheInterstitial("Default");
    }
    // Ask must have run first, since the pointer is null until then. The scripts also run `ads
    // deliver` in between, because the networks hold every load until told to deliver.
    void Show() { interstitial->show(); }
    static void reflect(Reflector<AdAsker>& r) {
        r.method("Ask", &AdAsker::Ask);
        r.method("Show", &AdAsker::Show);
    }
};

// Hands ownership to `roots` and returns a reference to the entity itself, not to the vector's
// slot. The reference therefore stays valid when later calls make the vector grow.
Entity& add(Engine& engine, std::vector<std::unique_ptr<Entity>>& roots, const char* name) {
    roots.push_back(engine.makeDetached(name));
    return *roots.back();
}

// The order of the add calls is the order of the roots, and one failure case spells out that whole
// list from Speaker to Asker. Adding, renaming or moving a root here means changing that expected
// text as well.
bool buildStage(Engine& engine, std::vector<std::unique_ptr<Entity>>& roots, std::vector<std::string>&) {
    Entity& speaker = add(engine, roots, "Speaker");
    // The source's own clip is "Wind" while "Cry" is passed by name, so the two kinds of play can
    // be told apart by clip as well as by kind.
    speaker.add<SoundSource>().clip = SoundAsset{"Wind"};
    speaker.add<Speaker>();
    Entity& bird = add(engine, roots, "Bird");
    Animator& animator = bird.add<Animator>();
    // The name must match the conditions of both transitions below and the scripts'
    // Animator.param.Fly. It starts false, so both layers stay in their first states until a
    // script sets it.
    animator.parameters = {{"Fly", "bool", false}};
    // Layer 1 beats the wings at speed 2 until Fly cross-fades it to Still over 0.5 s.
    animator.states = {{"Idle", {}, 1, 1, 0},
                       {"Flying", {}, 1, 1, 0},
                       {"Wings", ClipAsset{"Fly"}, 1, 2, 1},
                       {"Still", {}, 1, 1, 1}};
    // One parameter drives both layers, with different fade lengths. Layer 0 changes with a fade
    // of 0 and reads "Flying" one frame after Fly is set. Layer 1 takes 0.5 s, or 30 frames, so it
    // is still in transition after 6 frames and done after a further second.
    animator.transitions = {{"Idle", "Flying", {{"Fly", true}}, false, 1, 0},
                            {"Wings", "Still", {{"Fly", true}}, false, 1, 0.5f}};
    // A clip player of its own, apart from the bird's state machine, so that a script can read
    // both kinds of animation in one run without one disturbing the other.
    ClipAnimation& clips = add(engine, roots, "Glider").add<ClipAnimation>();
    clips.clips = {ClipAsset{"Fly"}, ClipAsset{"Glide"}};
    // Nothing may play by itself: the animation test expects playingClip to be empty after the
    // first frame.
    clips.playOnActivate = false;
    Entity& trail = add(engine, roots, "Trail");
    trail.add<TrailRenderer>().time = 0.5f;
    Entity& burst = add(engine, roots, "Burst");
    ParticleBurst& particles = burst.add<ParticleBurst>();
    // The exact number the script reads as ParticleBurst.live after the burst starts.
    particles.count = 12;
    // Keeps the object once its particles are gone. The script still reads ParticleBurst.live == 0
    // two seconds later, which needs the component to exist.
    particles.destroyWhenDone = false;
    Entity& camera = add(engine, roots, "Main Camera");
    // Screen points are projected through the active camera with this tag. Without it screen.of
    // fails with "no active camera tagged MainCamera", as one failure case checks by switching the
    // camera off.
    camera.setTag("MainCamera");
    camera.add<Camera>();
    // Straight ahead of the camera, which stays at the origin. On the 800 by 600 screen that
    // projects to the centre, (400, 300), with the distance 10 as the third number.
    add(engine, roots, "Target").transform().setPosition({0, 0, 10});
    // Two active objects and, below, an inactive one share a name, so `count Fish` gives 2 and
    // `count Fish all` gives 3.
    for (const char* name : {"Fish", "Fish"})
        add(engine, roots, name);
    // Counted only when the script adds `all`.
    add(engine, roots, "Fish").setActive(false);
    Entity& canvas = add(engine, roots, "Canvas");
    canvas.add<Canvas>();
    // Made detached and adopted by the canvas instead of being pushed to `roots`, so its path is
    // Canvas/Word and it is missing from the list of roots.
    auto word = engine.makeDetached("Word");
    UiRect& rect = word->add<UiRect>();
    rect.size = {200, 50};
    // An offset to the right alone. The script can then expect x beyond the middle, 400, while y
    // stays exactly at 300.
    rect.anchoredPosition = {100, 0};
    engine.adopt(std::move(word), &canvas);
    add(engine, roots, "Asker").add<AdAsker>();
    return true;
}

// A run with the modules the stage needs: a silent mixer with two clips, animation, UI and the ad
// networks in held delivery.
std::unique_ptr<Engine> makeStageEngine() {
    // With the echo off, the scripts' log lines do not clutter the test's own output.
    auto engine = std::make_unique<Engine>(EngineSettings{.echoLog = false});
    AudioSystem& audio = installAudio(*engine, AudioOutput::Silent);
    // The clips are registered under the same names the Speaker and its source ask for. The
    // failure case for the misspelt "Cri" also lists them in this order: Cry, Wind.
    audio.addClip(SoundClip::make("Cry", std::vector<float>(4800, 0.1f)));
    audio.addClip(SoundClip::make("Wind", std::vector<float>(48000, 0.1f)));
    AnimationSystem& animation = installAnimation(*engine);
    // Both clips last 1 s and loop, so a time read inside the first second is plain: 15 frames at
    // speed 1 give 0.25. Looping also keeps them playing while the cross-fade is watched.
    for (const char* name : {"Fly", "Glide"}) {
        AnimationClip clip;
        clip.name = name;
        clip.length = 1;
        clip.wrap = ClipWrap::Loop;
        animation.addClip(std::move(clip));
    }
    installUi(*engine);
    // Held delivery leaves each load pending until the script says `ads deliver`. That lets a
    // script check ads.banners.count == 0 after the request and 1 after the delivery.
    installAds(*engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
    // The expected screen points depend on this size, whose centre is (400, 300).
    engine->setScreenSize({800, 600});
    engine->registerScene("Stage", buildStage);
    // A scene with no objects. `restart Empty` uses it to show that a restart can go to a scene
    // other than the start scene.
    engine->registerScene("Empty", [](Engine&, auto&, auto&) { return true; });
    return engine;
}

// googletest builds a new fixture for each test, so every script begins with its own engine,
// mixer, ad networks and progress.
class ScenarioReachTest : public testing::Test {
  protected:
    // The types go into the registry before the engine is built and any scene is loaded, since
    // scripts find components by these names. The registry is global and the constructor runs once
    // per test, so the same names are added again each time.
    ScenarioReachTest() {
        registerAudioTypes();
        registerAnimationTypes();
        registerUiTypes();
        registerRenderTypes();
        TypeRegistry::global().add<Speaker>("Speaker");
        TypeRegistry::global().add<AdAsker>("AdAsker");
        // Built by the same function that the restart below uses, so a restarted run has the same
        // modules, clips and scenes as the first.
        engine_ = makeStageEngine();
        settings_.startScene = "Stage";
        settings_.out = &out_;
        // A fresh run on the same in-memory progress, as the command does.
        settings_.restart = [this](Engine& old, std::string*) {
            // The store has to be taken out first: resetting engine_ destroys the engine that
            // `old` refers to, and the progress would go with it. After the next line `old` must
            // not be touched.
            std::unique_ptr<ProgressStore> store = old.takeStore();
            // Destroys the old engine before the new one is built. Assigning alone would build the
            // new engine while the old one was still alive.
            engine_.reset();
            engine_ = makeStageEngine();
            engine_->setStore(std::move(store));
            // Tells the runner which engine to go on with. The fixture keeps the ownership, so the
            // pointer is good until the next restart or the end of the test.
            return engine_.get();
        };
    }

    // Reads engine_ at the time of the call. A restart may replace the engine during the run, so a
    // test that looks at the engine afterwards has to go through engine_ again and not through an
    // older reference.
    std::optional<ScenarioFailure> run(std::string_view script) {
        return runScenario(*engine_, script, settings_);
    }

    // Owned here rather than by the runner, because a restart swaps it in the middle of a script.
    std::unique_ptr<Engine> engine_;
    ScenarioSettings settings_;
    // settings_ points at this stream, so after a run it holds what the script's print lines
    // wrote.
    std::ostringstream out_;
};

// A macro, so that googletest reports the line of the test that failed and not a line in a shared
// helper. The do-while makes it a single statement, and the condition inside avoids asking an
// empty optional for its description. The check does not stop the test.
#define EXPECT_HOLDS(script)                                           \
    do {                                                               \
        const auto failure = run(script);                              \
        EXPECT_FALSE(failure) << (failure ? failure->describe() : ""); \
    } while (false)

// After 6 frames start is 6 and half is (6 / 60) / 2 = 0.05. Half a second adds 30 frames, so the
// clock reads 36, which is $start + 30. Then 36 - 6 * 2 gives 24, and would give 60 if the
// subtraction came first. A kept vector works the same way: its z can be read, and doubling it
// moves the object from 10 to 20.
TEST_F(ScenarioReachTest, KeptValuesAndArithmeticCheckRelativeTimes) {
    EXPECT_HOLDS(
        "frames 6\n"
        "let start time.frame\n"
        "let half time.real / 2\n"
        "seconds 0.5\n"
        "expect time.frame == $start + 30\n"
        "expect time.frame - $start * 2 == 24\n"
        "expect $half == 0.05\n"
        "set Speaker.position (0, 0, 10)\n"
        "let where Speaker.position\n"
        "expect $where.z == 10\n"
        "expect Speaker.position == $where + (0, 0, 0)\n"
        "set Speaker.position $where * 2\n"
        "expect Speaker.position.z == 20\n"
        "print $start + 1\n");
    // The output repeats the expression as written, with $start and not 6, followed by its result
    // 6 + 1.
    EXPECT_EQ(out_.str(), "$start + 1 = 7\n");
}

// A bare name counts components when it is a type, as Camera is, and objects when it is not, as
// with Fish; quotes ask for objects by name. Switching off the camera's object takes its component
// out of the plain count but not out of `all`. A name that matches nothing counts as 0 instead of
// failing the line.
TEST_F(ScenarioReachTest, CountsComponentsAndNamedObjects) {
    EXPECT_HOLDS(
        "expect count Camera == 1\n"
        "expect count Fish == 2\n"
        "expect count Fish all == 3\n"
        "expect count \"Speaker\" == 1\n"
        "set Camera.active false\n"
        "expect count Camera == 0\n"
        "expect count Camera all == 1\n"
        "expect count Nothing == 0\n");
}

// One operator covers two kinds of object: Target goes through the camera, Canvas/Word through the
// canvas layout. The path may be bare or quoted, and a trailing .x or .y picks one number. In
// Canvas/$part.y the kept name ends at the dot, so .y is still read as the coordinate.
TEST_F(ScenarioReachTest, ScreenPointsProjectWorldObjectsAndPlaceCanvasObjects) {
    EXPECT_HOLDS(
        "frames 1\n"
        "expect screen.of Target == (400, 300, 10)\n"
        "expect screen.of Canvas/Word.x > 400\n"
        "expect screen.of \"Canvas/Word\".y == 300\n"
        "let part \"Word\"\n"
        "expect screen.of Canvas/$part.y == 300      # a kept value in the path\n");
}

// The first three calls make a list in playing order, Cry, Cry, Wind, so index 0 is a cry at scale
// 0.5 and the last is the wind. `mark` starts the list again: the count of cries drops to 0, and
// after one more call both the sound count and audio.sounds.count read 1 and not 4. The mixer's
// other values are readable beside the list.
TEST_F(ScenarioReachTest, SoundsPlayedSinceTheStartOrAMark) {
    EXPECT_HOLDS(
        "call Speaker.Cry\n"
        "call Speaker.Cry\n"
        "call Speaker.Wind\n"
        "expect sound played \"Cry\" on \"Speaker\" oneshot scale 0.5\n"
        "expect sound played \"Wind\" clip\n"
        "expect sound count \"Cry\" == 2\n"
        "expect audio.sounds.count == 3\n"
        "expect audio.sounds.last.clip == \"Wind\"\n"
        "expect audio.sounds[0].scale == 0.5\n"
        "mark\n"
        "expect sound count \"Cry\" == 0\n"
        "call Speaker.Cry\n"
        "expect sound count \"Cry\" == 1\n"
        "expect audio.sounds.count == 1          # the mixer's state begins at the mark too\n"
        "expect audio.listener == 1\n"
        "expect audio.music == 1\n");
}

// The mixer's and the ad networks' state is one reflected record each: the inspector shows what a
// scenario reads.
TEST_F(ScenarioReachTest, TheInspectorShowsTheSystemStateScenariosRead) {
    // Run first so that there is state to inspect: one sound, and two ad requests left
    // undelivered. The script reads the same two records that the C++ below then looks up through
    // the inspector.
    EXPECT_HOLDS(
        "call Speaker.Cry\n"
        "call AdAsker.Ask\n"
        "expect audio.sounds[0].clip == \"Cry\"\n"
        "expect ads.requests.count == 2\n");
    const std::vector<InspectedComponent> systems = inspectSystems(*engine_);
    // Only the mixer and the ad networks appear here; animation and UI are installed too but add
    // no entry. The check stops the test on a wrong size, since the next lines index both items.
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0].type, "audio");
    EXPECT_EQ(systems[1].type, "ads");
    std::vector<std::string> fields;
    // Flattens the fields to "name=value" so that one comparison covers names, values and order
    // together. A list is shown by its size, here "1 item".
    for (const InspectedField& f : systems[0].fields)
        fields.push_back(f.name + "=" + f.value);
    EXPECT_EQ(fields, (std::vector<std::string>{"listener=1", "music=1", "effects=1", "sounds=1 item"}));
    // Index 3 is the sounds list, whose place the comparison above has just checked. Its first
    // child is the one cry.
    const InspectedField& sound = systems[0].fields[3].children.at(0);
    // Stops the test here if there are too few children, because the next lines index 0 and 1.
    ASSERT_GE(sound.children.size(), 2u);
    EXPECT_EQ(sound.children[0].name, "clip");
    EXPECT_EQ(sound.children[0].value, "\"Cry\"");
    EXPECT_EQ(sound.children[1].value, "\"Speaker\"");
    // The requests are the first field of the ads record. Below, its first item is the banner
    // request, and that item's first field is the kind.
    const InspectedField& requests = systems[1].fields.at(0);
    EXPECT_EQ(requests.name, "requests");
    EXPECT_EQ(requests.value, "2 items");
    EXPECT_EQ(requests.children.at(0).children.at(0).value, "\"banner\"");
}

// The cry falls on frame 30, 0.5 s after the call, and `until` stops on the frame where its check
// first holds. The second wait looks for a count of 2 because no mark has reset the first cry;
// 0.25 s more is 15 frames, so it ends on frame 45.
TEST_F(ScenarioReachTest, UntilWaitsForASound) {
    EXPECT_HOLDS(
        "call Speaker.CryIn 0.5\n"
        "expect sound count \"Cry\" == 0\n"
        "until sound played \"Cry\" on \"Speaker\" oneshot within 1\n"
        "expect time.frame == 30\n"
        "call Speaker.CryIn 0.25\n"
        "until sound count \"Cry\" == 2 within 1\n"
        "expect time.frame == 45\n");
}

// A click on a part that no ad registered is a result the scenario reads, not a failed line.
TEST_F(ScenarioReachTest, AnAdClickKeepsWhatItLandedOn) {
    // Each click leaves its result in $adClick, replacing the one before. With no ad asked for,
    // the click lands on none and no "clicked" event is logged. Once delivered, the banner takes
    // the click. After Show, a click aimed at the same word lands on the full-screen ad that
    // covers it.
    EXPECT_HOLDS(
        "frames 1\n"
        "ads click native Canvas/Word\n"
        "expect $adClick == \"landed on no ad\"\n"
        "expect ads.events lacks \"clicked\"\n"
        "call AdAsker.Ask\n"
        "ads deliver\n"
        "ads click banner\n"
        "expect $adClick == \"banner\"\n"
        "call AdAsker.Show\n"
        "ads click native Canvas/Word          # the full-screen ad covers the canvas\n"
        "expect $adClick == \"full-screen ad\"\n");
}

// Setting Fly changes nothing until a frame runs, hence the `frames 1` before the state is read
// again. The trail needs movement to have anything live, so the script moves it and lets two
// frames pass. The closing 2 s outlast the particles, and the burst object is still there to
// report 0.
TEST_F(ScenarioReachTest, AnimatorsTrailsAndBurstsReadThroughTheirComponents) {
    EXPECT_HOLDS(
        "frames 1\n"
        "expect Animator.state == \"Idle\"\n"
        "expect Animator.param.Fly == false\n"
        "set Animator.param.Fly true\n"
        "frames 1\n"
        "expect Animator.state == \"Flying\"\n"
        "expect ParticleBurst.live == 12\n"
        "set TrailRenderer.position (0, 0, 5)\n"
        "frames 2\n"
        "expect TrailRenderer.live > 0\n"
        "seconds 2\n"
        "expect ParticleBurst.live == 0\n");
}

// Which clip plays, at what speed and time, and a cross-fade while it runs: on a clip player and on
// each layer of a state machine.
TEST_F(ScenarioReachTest, AnimationsReadTheirClipsSpeedsAndCrossFades) {
    // At speed 1, 15 frames bring "Fly" to 0.25 s. The fade to "Glide" takes 18 frames, so 6
    // frames in both tracks exist: the old one first, fading out, and the new one last, at the
    // speed of 2 set beforehand. playingClip already names the new clip. When the fade ends one
    // track remains at full weight. The state machine likewise reports the state being entered as
    // `state` and the one being left as `from`.
    EXPECT_HOLDS(
        "frames 1\n"
        "expect ClipAnimation.playingClip == \"\"\n"
        "call ClipAnimation.SetSpeed \"Glide\" 2\n"
        "call ClipAnimation.PlayClip \"Fly\"\n"
        "frames 15\n"
        "expect ClipAnimation.playingClip == \"Fly\"\n"
        "expect ClipAnimation.speed == 1\n"
        "expect ClipAnimation.time == 0.25\n"
        "call ClipAnimation.CrossFade \"Glide\"      # over 0.3 s\n"
        "frames 6\n"
        "expect ClipAnimation.crossFading == true\n"
        "expect ClipAnimation.playingClip == \"Glide\"\n"
        "expect ClipAnimation.speed == 2\n"
        "expect ClipAnimation.tracks.count == 2\n"
        "expect ClipAnimation.tracks[0].clip == \"Fly\"\n"
        "expect ClipAnimation.tracks[0].fade == \"out\"\n"
        "expect ClipAnimation.tracks[0].weight < 1\n"
        "expect ClipAnimation.tracks.last.fade == \"in\"\n"
        "expect ClipAnimation.tracks.last.speed == 2\n"
        "until ClipAnimation.crossFading == false within 1\n"
        "expect ClipAnimation.tracks.count == 1\n"
        "expect ClipAnimation.tracks[0].weight == 1\n"
        // The state machine: layer 0's clip, and both layers.
        "expect Animator.layers.count == 2\n"
        "expect Animator.layers[1].state == \"Wings\"\n"
        "expect Animator.layers[1].clip == \"Fly\"\n"
        "expect Animator.layers[1].speed == 2\n"
        "expect Animator.clip == \"\"                # Idle has no clip\n"
        "set Animator.param.Fly true\n"
        "frames 6\n"
        "expect Animator.layers[0].state == \"Flying\"\n"
        "expect Animator.layers[1].inTransition == true\n"
        "expect Animator.layers[1].from == \"Wings\"\n"
        "expect Animator.layers[1].state == \"Still\"\n"
        "seconds 1\n"
        "expect Animator.layers[1].inTransition == false\n"
        "expect Animator.layers[1].from == \"\"\n");
}

// The first check skips the line in the middle, so the texts have to come in order but need not be
// on neighbouring lines. A line such as "2 = 2" is what `print 2` writes to the log.
TEST_F(ScenarioReachTest, LogOrderHoldsWhenTheLinesComeInThatOrder) {
    EXPECT_HOLDS(
        "print 1\n"
        "print 2\n"
        "print 3\n"
        "expect log order \"1 = \" \"3 = \"\n"
        "expect log order \"1 = \" \"2 = \" \"3 = \"\n");
}

// Follows two ads from request to screen. The requests can be read at once, but the banner only
// counts as shown after `ads deliver`. The interstitial needs Show as well before it becomes
// ads.fullScreen and can be clicked.
TEST_F(ScenarioReachTest, WhatTheAdNetworksWereAskedAndClicks) {
    EXPECT_HOLDS(
        "call AdAsker.Ask\n"
        "expect ads.requests.count == 2\n"
        "expect ads.requests[0].kind == \"banner\"\n"
        "expect ads.requests[0].unit == \"unit-banner\"\n"
        "expect ads.requests[0].testDevices == \"device-1, device-2\"\n"
        "expect ads.requests[0].childDirected == \"true\"\n"
        "expect ads.requests.last.kind == \"interstitial\"\n"
        "expect ads.secondary.calls contains \"cache interstitial Default\"\n"
        "expect ads.banners.count == 0\n"
        "ads deliver\n"
        "expect ads.banners.count == 1\n"
        "expect ads.banners[0].position == \"top\"\n"
        "ads click banner\n"
        "call AdAsker.Show\n"
        "expect ads.fullScreen == \"interstitial\"\n"
        "ads click interstitial\n"
        "expect ads.toast == \"\"\n");
}

// Shows what crosses a restart and what does not. The stored coins come along with the store, and
// $before is still 10 because kept values belong to the script's run and not to the engine. The
// frame count and the played sounds start again from nothing. A bare `restart` goes back to the
// start scene, while `restart Empty` picks another.
TEST_F(ScenarioReachTest, RestartStartsAFreshRunOnTheSameProgress) {
    EXPECT_HOLDS(
        "store int coins 5\n"
        "frames 10\n"
        "call Speaker.Cry\n"
        "let before time.frame\n"
        "restart\n"
        "expect store.coins == 5\n"
        "expect time.frame == 0\n"
        "expect scene.name == \"Stage\"\n"
        "expect sound count \"Cry\" == 0\n"
        "expect $before == 10\n"
        "restart Empty\n"
        "expect scene.name == \"Empty\"\n"
        "expect count Speaker == 0\n");
}

// Clears the callback the fixture installed. The line must then fail with a message instead of
// calling an empty function.
TEST_F(ScenarioReachTest, ALineThatCannotRestartFails) {
    settings_.restart = nullptr;
    const auto failure = run("restart\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->expected, "a run that can restart");
}

// The field names line, expected and found, and script beside them, are the ones
// expectFailureAsTold reads from its case type, so they have to keep these names.
struct ReachFailure {
    std::string script;
    // Counted from 1 within the script.
    int line;
    std::string expected;
    std::string found;
};

// googletest finds this through the namespace of its argument and uses it to show a failing case
// by its script instead of by its raw bytes.
void PrintTo(const ReachFailure& c, std::ostream* out) {
    *out << test_names::caseText(c.script);
}

// Takes the stage from the fixture and the case from the interface, so each case runs on a newly
// built stage and cannot be affected by the one before.
class ScenarioReachFailures : public ScenarioReachTest, public testing::WithParamInterface<ReachFailure> {};

// The whole texts are compared, so any change of wording in a runner message has to be made in the
// tables below too.
TEST_P(ScenarioReachFailures, NameWhatExists) {
    const ReachFailure& c = GetParam();
    expectFailureAsTold(run(c.script), c);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioReachFailures,
    testing::Values(
        ReachFailure{"let a 1\nexpect $b == 1\n", 2, "a value kept as $b (let b ...)", "the kept values: $a"},
        ReachFailure{"expect $b == 1\n", 1, "a value kept as $b (let b ...)", "no value kept yet"},
        ReachFailure{"let a 4\nframes 2\nexpect time.frame == $a\n", 3, "time.frame == $a (4)", "2"},
        ReachFailure{"expect 1 / 0 == 1\n", 1, "a divisor other than 0", "1 / 0"},
        ReachFailure{"expect \"a\" + 1 == 1\n", 1, "numbers, or vectors with numbers, around +",
                     "\"a\" (a text) + 1 (an integer)"},
        ReachFailure{"expect count Fish == 3\n", 1, "count Fish == 3", "2"},
        ReachFailure{
            "expect screen.of Targt == (0, 0, 0)\n", 1, "an object at Targt for screen.of",
            "no \"Targt\" in the loaded scenes; the roots: Speaker, Bird, Glider, Trail, Burst, Main Camera, "
            "Target, Fish, Fish, Fish, Canvas, Asker"},
        ReachFailure{"set Camera.active false\nexpect screen.of Target.x == 1\n", 2,
                     "a main camera to project Target onto the screen", "no active camera tagged MainCamera"},
        ReachFailure{"expect sound played \"Cry\"\n", 1, "a sound \"Cry\" played", "no sound played"},
        ReachFailure{"call Speaker.Wind\nexpect sound played \"Cry\"\n", 2, "a sound \"Cry\" played",
                     "1 other sound: \"Wind\" on \"Speaker\""},
        ReachFailure{"call Speaker.Cry\nexpect sound played \"Cry\" on \"Bird\"\n", 2,
                     "a sound \"Cry\" on \"Bird\" played",
                     "\"Cry\" played on \"Speaker\" (check its source and how it played)"},
        ReachFailure{"call Speaker.Cry\nmark\nexpect sound played \"Cry\" scale 0.5\n", 3,
                     "a sound \"Cry\" at scale 0.5 played since the mark", "no sound played"},
        ReachFailure{"expect sound count \"Cri\" == 1\n", 1, "a sound clip named \"Cri\"",
                     "the clips: Cry, Wind"},
        ReachFailure{"call Speaker.Cry\nexpect sound count \"Cry\" oneshot > 1\n", 2,
                     "the number of sounds \"Cry\" as a one-shot > 1", "1"},
        ReachFailure{"expect audio.volume == 1\n", 1, "a field volume on audio (a mixer)",
                     "its fields: listener, music, effects, sounds"},
        ReachFailure{"expect audio.sounds.first.clip == 1\n", 1,
                     "count, last or an index [0] after audio.sounds",
                     "\"first\" (audio.sounds is a list of PlayedSound)"},
        ReachFailure{"expect audio.sounds.last.clip == 1\n", 1,
                     "an item in audio.sounds for audio.sounds.last", "audio.sounds has no items"},
        ReachFailure{"expect ads.requests[0].kind == \"x\"\n", 1, "an index below the size of ads.requests",
                     "[0]; ads.requests has no items"},
        ReachFailure{"call AdAsker.Ask\nexpect ads.requests[0].size == 1\n", 2,
                     "a field size on ads.requests[0] (an ad request)",
                     "its fields: kind, unit, testDevices, configuredTestDevices, childDirected"},
        ReachFailure{"expect ads.secondary.consent == \"behavioral\"\n", 1,
                     "ads.secondary.consent == \"behavioral\"", "\"unset\""},
        ReachFailure{"ads click banner\n", 1, "a banner on screen to click", "none is shown"},
        ReachFailure{"ads click interstitial\n", 1, "a full-screen ad on screen to click", "none is shown"},
        ReachFailure{"frames 1\nads click native Canvas/Word\nexpect $adClick == \"native ad\"\n", 3,
                     "$adClick == \"native ad\"", "\"landed on no ad\""},
        ReachFailure{"ads click native Canvas/Ward\n", 1, "an object on the screen at Canvas/Ward to click",
                     "no \"Ward\" under Canvas; its children: Word"},
        ReachFailure{"until sound count \"Cry\" >= 1 within 0.1\n", 1,
                     "the number of sounds \"Cry\" >= 1 within 0.1 s", "0"},
        // Views and opted-in values are read, never written.
        ReachFailure{"set ClipAnimation.speed 3\n", 1, "something that can be set",
                     "ClipAnimation.speed is read-only"},
        ReachFailure{"set Animator.layers[0].state \"Flying\"\n", 1, "something that can be set",
                     "Animator.layers[0].state is read-only"},
        ReachFailure{"frames 1\ncall ClipAnimation.PlayClip \"Fly\"\nexpect ClipAnimation.speed == 2\n", 3,
                     "ClipAnimation.speed == 2", "1"},
        ReachFailure{"expect Animator.layers[2].state == \"x\"\n", 1,
                     "an index below the size of Animator.layers", "[2]; Animator.layers has 2 items"},
        ReachFailure{"expect Animator.param.Flap == true\n", 1, "a parameter Flap on Animator.param",
                     "its parameters: Fly"},
        ReachFailure{"expect Animator.live == 1\n", 1, "a field live on Animator",
                     "its fields: parameters, states, transitions, unscaledTime, clip, layers; engine parts: "
                     "active, enabled, "
                     "position, rotation, euler, scale, state, inTransition, param"},
        ReachFailure{"print 1\nprint 2\nexpect log order \"2 = \" \"1 = \"\n", 3,
                     "log lines containing \"2 = \", \"1 = \" in that order",
                     "\"2 = \" on line 2, then no \"1 = \" after that (1 before, the first: \"1 = 1\")"},
        ReachFailure{"print 1\nexpect log order \"1 = \" \"9 = \"\n", 2,
                     "log lines containing \"1 = \", \"9 = \" in that order",
                     "\"1 = \" on line 1, then no line containing \"9 = \""}));

// Lines that cannot be read name what the line may hold.
INSTANTIATE_TEST_SUITE_P(
    Reading, ScenarioReachFailures,
    testing::Values(
        ReachFailure{"let 3x 1\n", 1, "a name (letters, digits, _; not a digit first) after let", "\"3x\""},
        ReachFailure{"let x\n", 1, "let NAME VALUE", "the line ends after \"x\""},
        ReachFailure{"expect $ == 1\n", 1, "a name after $ (letters, digits, _)", "\"$\""},
        ReachFailure{"expect $a.w == 1\n", 1, "nothing, .x, .y or .z after $a", "\".w\""},
        ReachFailure{"expect 1 + == 1\n", 1, "a value after +", "the line ends after \"+\""},
        ReachFailure{"expect 1 2 == 1\n", 1, "+, -, * or / between values", "\"2\""},
        ReachFailure{"expect count == 1\n", 1, "a component type or an object name after count",
                     "the line ends after count"},
        ReachFailure{"restart A B\n", 1, "restart or restart SCENE", "\"B\" after the end of the command"},
        ReachFailure{"mark now\n", 1, "mark", "\"now\" after the end of the command"},
        ReachFailure{
            "expect sound heard \"Cry\"\n", 1,
            "expect sound played \"CLIP\" [on \"PATH\"] [oneshot|clip] [scale V] or expect sound count "
            "\"CLIP\" ... OP N",
            "\"heard\""},
        ReachFailure{"expect sound played Cry\n", 1, "a quoted clip name after expect sound played",
                     "\"Cry\""},
        ReachFailure{"expect sound played \"Cry\" loud\n", 1,
                     "on \"PATH\", oneshot, clip or scale V after the sound's clip", "\"loud\""},
        ReachFailure{"expect sound count \"Cry\" == many\n", 1, "a whole number of sounds (0 or more)",
                     "\"many\""},
        ReachFailure{"expect log order \"A\"\n", 1,
                     "two texts or more after expect log order (expect log order \"A\" \"B\" ...)", "1"},
        ReachFailure{"expect log order \"A\" B\n", 1, "a quoted text after expect log order", "\"B\""},
        ReachFailure{"ads click popup\n", 1,
                     "ads click banner, ads click interstitial or ads click native PATH", "\"popup\""},
        ReachFailure{"axis Sideways 0.5\n", 1, "an axis name (Horizontal, Vertical)", "\"Sideways\""},
        ReachFailure{"press Jump\n", 1, "a button name (Sprint)", "\"Jump\""},
        ReachFailure{"frames \"1\n2\"\n", 1, "a closing \" for the text", "the end of the line"},
        ReachFailure{"scene \"A\\nB\" extra\n", 1, "scene NAME", "\"extra\" after the end of the command"}));

// A value with control characters or of any length is shown on one short line.
TEST(ScenarioMessages, EscapeControlCharactersAndShortenLongValues) {
    // Far longer than the message may show. The expected "(99800 more bytes)" means that 200 of
    // the 100000 bytes are kept.
    const std::string longWord(100000, 'x');
    // The engine lives only inside this lambda, so the failure must own its texts to be readable
    // afterwards.
    const auto failure = [&] {
        Engine engine({.echoLog = false});
        return runScenario(engine, "frames " + longWord + "\n", {});
    }();
    ASSERT_TRUE(failure);
    // Leaves room for the 200 kept bytes, the quotes and the note about the rest. The full
    // description may be twice as long because it shows the script's line as well as the value
    // found.
    EXPECT_LT(failure->found.size(), 300u);
    EXPECT_NE(failure->found.find("(99800 more bytes)"), std::string::npos) << failure->found;
    EXPECT_LT(failure->describe().size(), 600u);

    // A second engine with one empty scene, whose name "S" cannot equal the odd text below, so the
    // check is sure to fail and to print that text.
    Engine engine({.echoLog = false});
    engine.registerScene("S", [](Engine&, auto&, auto&) { return true; });
    // The script holds three kinds of character here: a newline written as an escape, a real tab
    // and a real byte of value 1. The description must show all three as visible escapes, so the
    // message stays on one line.
    const auto tab = runScenario(engine, "scene S\nexpect scene.name == \"a\\nb\tc\x01\"\n", {});
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->describe(),
              "line 2: \"expect scene.name == \"a\\nb\\tc\\x01\"\": expected scene.name == "
              "\"a\\nb\\tc\\x01\", found \"S\"");
}

TEST(ScenarioMessages, AByteOrderMarkAtTheStartIsNotPartOfTheFirstLine) {
    Engine engine({.echoLog = false});
    // The three marker bytes stand in a literal of their own because a hex escape takes in every
    // hex digit that follows. Joined to "frames", the last escape would swallow the f.
    EXPECT_FALSE(runScenario(engine,
                             "\xEF\xBB\xBF"
                             "frames 2\n",
                             {}));
    // Shows that the line was carried out as `frames 2`, and not merely passed over without a
    // failure.
    EXPECT_EQ(engine.clock().frameCount(), 2u);
}

// A shortened value never ends inside a character of several bytes, and keeps whole ones.
TEST(ScenarioMessages, ShortenedValuesKeepWholeCharacters) {
    // One character of two bytes, so a limit counted in bytes can fall in its middle.
    const std::string e = "\xC3\xA9";  // é
    // Three letters and the two bytes of the character fill the limit of 5 exactly, so it is kept
    // whole and the two z bytes are counted as left out.
    EXPECT_EQ(printable(std::string(3, 'a') + e + "zz", 5), "aaa" + e + "... (2 more bytes)");
    // Here the fifth byte would be the first half of the character. The cut moves back to 4 bytes,
    // and the rest is 2 + 1 = 3 bytes.
    EXPECT_EQ(printable(std::string(4, 'a') + e + "z", 5), "aaaa... (3 more bytes)");
    EXPECT_EQ(printable("a\x7F\x1B", 10), "a\\x7F\\x1B");
}

// A print line reaches the terminal once: on the output, not again through the log's echo.
TEST(ScenarioMessages, PrintWritesOnceToTheTerminal) {
    // The echo has to be on for this test: with it off, a doubled line could not show up on the
    // error stream.
    Engine engine({.echoLog = true});
    std::ostringstream out;
    ScenarioSettings settings;
    settings.out = &out;
    // The capture starts just before the run and is closed before any check, so a failing check
    // cannot leave the stream captured.
    testing::internal::CaptureStderr();
    const auto failure = runScenario(engine, "print 2 + 3\n", settings);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(failure);
    EXPECT_EQ(out.str(), "2 + 3 = 5\n");
    EXPECT_EQ(err, "");
    // The printed line still goes to the log, where `expect log` can find it, though it was not
    // echoed.
    EXPECT_TRUE(engine.log().contains("2 + 3 = 5"));
    // The run must leave the engine's echo setting as it was.
    EXPECT_TRUE(engine.log().echo());
}

}  // namespace
}  // namespace eyrie::app
