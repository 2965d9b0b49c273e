// The frame loop with stand-ins for the window, the renderer and the clock: frame pacing and real
// deltas, quitting, resizes, focus (pause, mute, let go, no jump in time), the loop's own keys, the
// overlay keeping its events, screenshots after a frame, and the benchmark's timing.
#include "engine/window/game_loop.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/ads.h"
#include "engine/ads_view.h"
#include "engine/audio.h"
#include "tests/engine/window/sdl_events.h"

namespace eyrie::testing {
namespace {

namespace fs = std::filesystem;

// Time here moves only by hand: a sleep, a draw and a swap each add a set number of seconds, so
// the tests can compare elapsed time to within 1e-9 without waiting. A sleep of zero or less is
// ignored, which keeps the clock from running backwards when a frame has overrun.
class FakeClock final : public LoopClock {
  public:
    // The tests compare differences from a start they read themselves, so the value it begins at
    // carries no meaning.
    double t = 100;
    double now() override { return t; }
    void sleepFor(double seconds) override {
        if (seconds > 0)
            t += seconds;
    }
};

// One poll of the window: what changes first (a new size), then the events it delivers.
struct Round {
    std::vector<SDL_Event> events{};
    // Runs at the first poll of its round, ahead of the round's events, so a state change is in
    // place by the time the loop handles them.
    std::function<void()> before{};
};

// Plays a script to the loop: each loop iteration polls until it gets false, and that false uses
// up one round. It shares the clock with FakePicture, so the costs of drawing and swapping add up
// on one timeline.
class FakeSurface final : public LoopSurface {
  public:
    explicit FakeSurface(FakeClock& clock) : clock_(clock) {}

    // The script, front first. Once it is empty every poll returns false, so a run may go on for
    // more frames than the script has rounds.
    std::deque<Round> rounds;
    PixelSize window{1280, 720};
    PixelSize drawable{1280, 720};
    double swapCost = 0.001;
    int swaps = 0, fullscreenToggles = 0, finishes = 0;
    std::vector<bool> vsyncCalls;
    // Left null unless a test wants the order of calls. Pointing this and the picture's trace at
    // one vector interleaves both objects' steps in the order they happened.
    std::vector<std::string>* trace = nullptr;
    std::uint8_t red = 200;

    bool pollEvent(SDL_Event& event) override {
        if (rounds.empty())
            return false;
        Round& round = rounds.front();
        // The hook is cleared after it has run because a round is polled once per event and once
        // more to end it; without that, the change would be applied on each of those polls.
        if (round.before) {
            round.before();
            round.before = nullptr;
        }
        // An empty round still takes one poll to finish, so {} in a script stands for one
        // iteration without input.
        if (round.events.empty()) {
            rounds.pop_front();
            return false;  // this iteration's events are done; the next poll takes the next round
        }
        event = round.events.front();
        round.events.erase(round.events.begin());
        return true;
    }
    PixelSize drawableSize() const override { return drawable; }
    PixelSize windowSize() const override { return window; }
    void toggleFullscreen() override { ++fullscreenToggles; }
    void setVsync(bool on) override { vsyncCalls.push_back(on); }
    void swap() override {
        ++swaps;
        // Swapping is part of what a frame costs: with the defaults, 0.004 for the draw and 0.001
        // here make 0.005 seconds of work.
        clock_.t += swapCost;
        if (trace)
            trace->push_back("swap");
    }
    void finish() override { ++finishes; }
    // Hands back a 4 x 2 picture of 32 bytes, each pixel opaque with only its red channel set, so
    // a test can recognise it in the saved file.
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) override {
        if (trace)
            trace->push_back("read");
        width = 4;
        height = 2;
        rgba.assign(std::size_t{4} * 2 * 4, 0);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = red;
            rgba[i + 3] = 255;
        }
        return true;
    }

  private:
    FakeClock& clock_;
};

struct Drawn {
    PixelSize size;
    double realDelta;
    bool world;
    OverlayInput input;
    // Sampled while the draw happens, since by the end of a run the audio may have been resumed
    // and the pause could no longer be seen.
    bool audioPaused;
};

// Records what it was asked to draw instead of drawing it. The mouse and keyboard flags are the
// overlay's claim on input, and a test may switch them in mid-run from a round's hook.
class FakePicture final : public LoopPicture {
  public:
    explicit FakePicture(FakeClock& clock) : clock_(clock) {}

    double drawCost = 0.004;
    bool mouse = false, keyboard = false;
    int inspectorToggles = 0;
    std::vector<Drawn> draws;
    std::vector<std::string>* trace = nullptr;

    void draw(Engine& engine, int width, int height, double realDelta, const OverlayInput& input,
              bool world) override {
        // Most tests install no audio, in which case the lookup gives null and the draw is
        // recorded as not paused.
        const AudioSystem* audio = AudioSystem::of(engine);
        draws.push_back({{width, height}, realDelta, world, input, audio && audio->outputPaused()});
        clock_.t += drawCost;
        if (trace)
            trace->push_back("draw");
    }
    void toggleInspector() override { ++inspectorToggles; }
    bool wantsMouse() const override { return mouse; }
    bool wantsKeyboard() const override { return keyboard; }

  private:
    FakeClock& clock_;
};

// What the game saw in each frame.
struct FrameSeen {
    double realDelta = 0;
    float horizontal = 0;
    bool pointer = false;
    std::set<std::string> keysDown{};
};

// Sits in the engine as an ordinary component and notes the input as game code would read it. It
// adds one entry per game frame, whereas FakePicture adds one per redraw, so the two counts part
// when the loop redraws a paused game.
class Recorder : public Component {
  public:
    // Must be set before the first frame, as onFrame writes through it unchecked; the fixture's
    // SetUp does so.
    std::vector<FrameSeen>* frames = nullptr;
    void onFrame() override {
        const InputLayer& in = engine().input();
        FrameSeen seen{engine().clock().unscaledDeltaTime(), in.getAxis("Horizontal"), in.getPointer(0), {}};
        // Asks about every known key name, so an empty set means that no key at all went down in
        // this frame, not just that an expected one was missing.
        for (std::string_view key : InputLayer::keyNames()) {
            if (in.getKeyDown(key))
                seen.keysDown.insert(std::string(key));
        }
        frames->push_back(seen);
    }
};

class GameLoopTest : public ::testing::Test {
  public:  // the case tables reach in
    Engine engine{{.echoLog = false}};
    // Declared ahead of the surface and the picture because both keep a reference to it: members
    // are built in this order and destroyed in reverse.
    FakeClock clock;
    FakeSurface surface{clock};
    FakePicture picture{clock};
    std::vector<FrameSeen> seen;
    // The process id keeps test processes running at the same time out of each other's folder. The
    // folder is not made here; tests that need it create it, and removing an absent one in
    // TearDown does no harm.
    fs::path pictures = fs::temp_directory_path() / ("eyrie-loop-test-" + std::to_string(::getpid()));

    void SetUp() override { engine.createEntity("Recorder").add<Recorder>().frames = &seen; }
    void TearDown() override { fs::remove_all(pictures); }

    GameLoop makeLoop() { return GameLoop(engine, surface, picture, &clock); }
    // Replaces the whole script, dropping rounds an earlier run left unplayed.
    void rounds(std::vector<Round> list) { surface.rounds.assign(list.begin(), list.end()); }
    bool logHas(std::string_view text) {
        for (const std::string& line : engine.log().lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(GameLoopTest, RunsTheAskedFramesWithRealDeltasCappedAtSixty) {
    struct Case {
        double drawCost;
        double expectedDelta;
    };
    // The first case works for 0.005 s a frame, less than a 60th, so the loop sleeps out the rest
    // and the delta is 1/60. The second works for 0.030 + 0.001 = 0.031 s, already too long, so
    // nothing is slept and the delta is the full 0.031.
    for (const Case c : {Case{0.004, 1.0 / 60}, Case{0.030, 0.031}}) {
        seen.clear();
        picture.drawCost = c.drawCost;
        GameLoop loop(engine, surface, picture, &clock);
        const double start = clock.t;
        const LoopResult result = loop.run({.frames = 5});
        EXPECT_EQ(result.frames, 5);
        EXPECT_FALSE(result.quit);
        ASSERT_EQ(seen.size(), 5u);
        EXPECT_NEAR(seen[0].realDelta, 1.0 / 60, 1e-9);  // the first frame is an ordinary one
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i].realDelta, c.expectedDelta, 1e-9) << "draw cost " << c.drawCost;
        // Five frames have four full intervals between their starts; the last adds just its own
        // work, with no sleep after it. For the first case that is 4/60 + 0.005, about 0.0717 s.
        EXPECT_NEAR(clock.t - start, 4 * c.expectedDelta + c.drawCost + surface.swapCost, 1e-9);
    }
    // The surface and picture live through both cases, unlike seen, which is cleared for each, so
    // these count 2 x 5 frames.
    EXPECT_EQ(surface.swaps, 10);
    EXPECT_EQ(picture.draws.size(), 10u);
}

TEST_F(GameLoopTest, AFixedFrameTimeRunIsTheSameWhateverTheClockSays) {
    picture.drawCost = 0.001;  // well inside a 60th of a second: a capped loop would sleep
    GameLoop loop = makeLoop();
    const double start = clock.t;
    EXPECT_EQ(loop.run({.frames = 3, .fixedFrameTime = true}).frames, 3);
    ASSERT_EQ(seen.size(), 3u);
    for (const FrameSeen& frame : seen)
        EXPECT_NEAR(frame.realDelta, engine.settings().fixedFrameTime, 1e-12);
    // Three frames of 0.002 s make 0.006 s, although the game was told that a fixed frame time
    // passed in each.
    EXPECT_NEAR(clock.t - start, 3 * (0.001 + surface.swapCost), 1e-9);  // nothing slept
}

TEST_F(GameLoopTest, ClosingTheWindowOrQuittingEndsTheRunCleanly) {
    struct Case {
        const char* name;
        std::function<void(GameLoopTest&)> quit;
    };
    const Case cases[] = {
        {"window manager quit",
         [](GameLoopTest& t) { t.surface.rounds.back().events.push_back(quitEvent()); }},
        {"window closed",
         [](GameLoopTest& t) {
             t.surface.rounds.back().events.push_back(windowEvent(SDL_WINDOWEVENT_CLOSE));
         }},
        {"the game asks",
         [](GameLoopTest& t) { t.surface.rounds.back().before = [&t] { t.engine.requestQuit(); }; }},
    };
    for (const Case& c : cases) {
        // Refilled for every case because the quit is put into the last round. Two empty rounds
        // give two full frames, and the third iteration sees the quit before running its frame,
        // hence a count of 2.
        rounds({{}, {}, {}});
        c.quit(*this);
        GameLoop loop(engine, surface, picture, &clock);
        // Nothing but the quit can end this run, so a quit that went unnoticed would hang the test
        // rather than fail it.
        const LoopResult result = loop.run();  // no frame limit
        EXPECT_TRUE(result.quit) << c.name;
        EXPECT_EQ(result.frames, 2) << c.name;
    }
}

TEST_F(GameLoopTest, TheScreenSizeFollowsTheDrawableSize) {
    surface.window = {1280, 720};
    surface.drawable = {2560, 1440};
    // The event carries the window's 500 x 250 while the drawable becomes 1000 x 500. The two
    // differ on purpose: a loop that took the size from the event would give the engine the wrong
    // one.
    rounds({{}, {{windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 250)}, [this] {
                     surface.window = {500, 250};
                     surface.drawable = {1000, 500};
                 }}});
    GameLoop loop = makeLoop();
    // One frame uses up one round, so the size can be checked before the second round changes it.
    loop.run({.frames = 1});
    EXPECT_EQ(engine.screenSize(), Vec2(2560, 1440));
    loop.run({.frames = 1});
    EXPECT_EQ(engine.screenSize(), Vec2(1000, 500));
    EXPECT_EQ(picture.draws.back().size, (PixelSize{1000, 500}));
}

TEST_F(GameLoopTest, WithoutFocusTheGameIsPausedMutedAndLetGo) {
    // Without an audio system the draws would all be recorded as not paused and the muting could
    // not be checked.
    installAudio(engine, AudioOutput::Silent);
    // Round 0 is a normal frame, rounds 1 to 4 are paused, and the focus returns in round 5. The
    // game therefore runs in rounds 0, 5 and 6, while all seven are drawn.
    rounds({
        {{keyEvent(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true)}},
        {{windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}},
        {},
        {},
        {},
        {{windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {},
    });
    GameLoop loop = makeLoop();
    const double start = clock.t;
    const LoopResult result = loop.run({.frames = 3});
    EXPECT_EQ(result.frames, 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_GT(seen[0].horizontal, 0);                // the key's steering has begun to ease in
    EXPECT_FLOAT_EQ(seen[1].horizontal, 0);          // the key was let go when the focus went
    EXPECT_NEAR(seen[1].realDelta, 1.0 / 60, 1e-9);  // the pause is not frame time
    // The game's own time holds three ordinary frames of a 60th each, 0.05 s, with none of the
    // paused time in it.
    EXPECT_NEAR(engine.clock().realTime(), 3.0 / 60, 1e-9);
    // Four paused iterations, each redrawn and then resting for a tenth of a second.
    ASSERT_EQ(picture.draws.size(), 7u);
    for (std::size_t i = 0; i < picture.draws.size(); ++i)
        EXPECT_EQ(picture.draws[i].audioPaused, i >= 1 && i <= 4) << "draw " << i;
    // The four rests come to a fixed sum; the frames around them take time too, so the total must
    // lie above it.
    EXPECT_GT(clock.t - start, 4 * GameLoop::kUnfocusedRedraw);
    EXPECT_FALSE(AudioSystem::of(engine)->outputPaused());
}

TEST_F(GameLoopTest, FocusIsIgnoredWhenTheRunSaysSo) {
    // The focus does not come back in this script, so a loop that paused anyway would not get to
    // its second frame.
    rounds({{{windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}}, {}});
    GameLoop loop = makeLoop();
    EXPECT_EQ(loop.run({.frames = 2, .pauseWithoutFocus = false}).frames, 2);
    EXPECT_EQ(picture.draws.size(), 2u);
}

TEST_F(GameLoopTest, HotKeysAreTheLoopsOwn) {
    // F11 goes down twice before its release but toggles once; Alt with Return toggles again,
    // which makes the two toggles expected below.
    rounds({
        {{keyEvent(SDLK_F11, SDL_SCANCODE_F11, true), keyEvent(SDLK_F11, SDL_SCANCODE_F11, true, true),
          keyEvent(SDLK_F11, SDL_SCANCODE_F11, false)}},
        {{keyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, true, false, KMOD_LALT),
          keyEvent(SDLK_F1, SDL_SCANCODE_F1, true), keyEvent(SDLK_F12, SDL_SCANCODE_F12, true)}},
        {{keyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, true)}},  // Return alone is the game's
    });
    GameLoop loop = makeLoop();
    // Stands in for the process environment, so the F12 screenshot lands in the test's own folder.
    // That folder does not exist yet, and the loop has to make it.
    loop.setEnvironment([this](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_PICTURES_DIR")
            return (pictures / "new folder").string();
        return std::nullopt;
    });
    loop.run({.frames = 3});
    EXPECT_EQ(surface.fullscreenToggles, 2);
    EXPECT_EQ(picture.inspectorToggles, 1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].keysDown.empty());
    EXPECT_TRUE(seen[1].keysDown.empty());
    EXPECT_EQ(seen[2].keysDown, std::set<std::string>{"Return"});

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(pictures / "new folder"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].filename().string().starts_with("eyrie-"));
    EXPECT_TRUE(logHas("Screenshot saved to " + files[0].string()));
}

TEST_F(GameLoopTest, AScreenshotThatCannotBeSavedIsLogged) {
    rounds({{{keyEvent(SDLK_F12, SDL_SCANCODE_F12, true)}}});
    fs::create_directories(pictures);
    // A plain file where a folder is needed: nothing can be created beneath it, so making
    // "file/shots" is bound to fail.
    std::ofstream(pictures / "file") << "x";
    GameLoop loop = makeLoop();
    loop.setEnvironment([this](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_PICTURES_DIR")
            return (pictures / "file" / "shots").string();
        return std::nullopt;
    });
    loop.run({.frames = 1});
    EXPECT_TRUE(
        logHas("Screenshot not saved: cannot make the folder " + (pictures / "file" / "shots").string()));
}

TEST_F(GameLoopTest, WhileTheOverlayWantsThemMouseAndKeysStayOutOfTheGame) {
    picture.mouse = true;
    picture.keyboard = true;
    // The first click belongs wholly to the overlay, even though it lets go of the mouse before
    // the release comes. The second press reaches the game, and so must its release, or the game
    // would be left with a button held down for good.
    rounds({
        {{mouseButton(SDL_BUTTON_LEFT, true, 30, 40), keyEvent(SDLK_a, SDL_SCANCODE_A, true)}},
        {{mouseButton(SDL_BUTTON_LEFT, false, 30, 40)}, [this] { picture.mouse = false; }},
        {{mouseButton(SDL_BUTTON_LEFT, true, 50, 60)}, [this] { picture.mouse = false; }},
        // The overlay takes the mouse while the game holds it: the release still reaches the game.
        {{mouseButton(SDL_BUTTON_LEFT, false, 50, 60)}, [this] { picture.mouse = true; }},
        {},
    });
    GameLoop loop = makeLoop();
    loop.run({.frames = 5});
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[0].pointer);
    EXPECT_TRUE(seen[0].keysDown.empty());
    EXPECT_TRUE(picture.draws[0].input.mouseDown[0]);  // the overlay itself saw the press
    EXPECT_EQ(picture.draws[0].input.mouse, Vec2(30, 40));
    EXPECT_FALSE(seen[1].pointer);
    EXPECT_TRUE(seen[2].pointer);
    EXPECT_FALSE(seen[3].pointer);
    EXPECT_FALSE(seen[4].pointer);
}

TEST_F(GameLoopTest, AClickWithinOneFrameStillReachesTheOverlayAsAPressThenARelease) {
    // Press and release arrive in one poll, so their end state is "up". The overlay must be shown
    // the press in the first draw and the release in the second, or it would miss the click.
    rounds({
        {{mouseButton(SDL_BUTTON_LEFT, true, 30, 40), mouseButton(SDL_BUTTON_LEFT, false, 30, 40)}},
        {},
        {},
    });
    GameLoop loop = makeLoop();
    loop.run({.frames = 3});
    ASSERT_EQ(picture.draws.size(), 3u);
    EXPECT_TRUE(picture.draws[0].input.mouseDown[0]);
    EXPECT_FALSE(picture.draws[1].input.mouseDown[0]);
    EXPECT_FALSE(picture.draws[2].input.mouseDown[0]);
}

// ---- the simulated ads, a pointer filter between the overlay and the game

class GameLoopAdsTest : public GameLoopTest {
  public:
    AdPlatform* ads = nullptr;
    std::shared_ptr<BannerAd> banner;  // the top banner: 320 x 50 at (480, 0) on 1280 x 720
    int bannerOpenings = 0;

    void SetUp() override {
        GameLoopTest::SetUp();
        // Held delivery keeps ad events waiting until deliverPending is called, so each test
        // decides when callbacks such as OnAdOpening run.
        ads = &installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
        showAdsOnScreen(engine);
        banner = ads->primary().createBanner("unit-banner", AdSize::Banner, AdPosition::Top);
        banner->OnAdOpening.add([this](const AdObject&, const AdEventArgs&) { ++bannerOpenings; });
        banner->loadAd({});
        ads->deliverPending();
    }
    // Puts an interstitial (or a rewarded ad, which cannot be closed before its reward) on screen.
    void showFullScreen(bool rewarded = false) {
        if (rewarded) {
            auto ad = ads->primary().createRewarded("unit-rewarded");
            ad->loadAd({});
            // The load's outcome is delivered before show is called, and the last deliverPending
            // below passes on what showing the ad has queued.
            ads->deliverPending();
            ad->show();
        } else {
            auto ad = ads->primary().createInterstitial("unit-interstitial");
            ad->loadAd({});
            ads->deliverPending();
            ad->show();
        }
        ads->deliverPending();
    }
};

TEST_F(GameLoopAdsTest, APressOnABannerIsTheBannersReleaseIncluded) {
    // The point (640, 25) is the banner's centre. The finger lands at 0.5 x 1280 = 640 and 0.02 x
    // 720 = 14.4, also on it, then lifts at (640, 360), far below; the tap still counts and the
    // game still sees none of it.
    rounds({
        {{mouseButton(SDL_BUTTON_LEFT, true, 640, 25)}},
        {{mouseButton(SDL_BUTTON_LEFT, false, 640, 25)}},
        {{finger(SDL_FINGERDOWN, 4, 0.5f, 0.02f)}},
        {{finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f), finger(SDL_FINGERUP, 4, 0.5f, 0.5f)}},
        {{mouseButton(SDL_BUTTON_LEFT, true, 640, 400)}},  // beside the banner: the game's
        {{mouseButton(SDL_BUTTON_RIGHT, true, 640, 25)}},  // only the left button and touches click ads
    });
    GameLoop loop = makeLoop();
    loop.run({.frames = 6});
    // Openings may still be held after the run, so they are delivered before being counted.
    ads->deliverPending();
    EXPECT_EQ(bannerOpenings, 2);  // the click and the tap
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(seen[i].pointer) << i;
    EXPECT_TRUE(seen[4].pointer);
    EXPECT_TRUE(engine.input().getPointer(1));
}

TEST_F(GameLoopAdsTest, AFullScreenAdKeepsEverythingButReleasesFromTheGame) {
    // The ad comes up in the second round's hook, ahead of that round's events. The A key and the
    // left button were pressed before it and are released under it; the other presses in that
    // round are new and belong to the ad.
    rounds({
        {{keyEvent(SDLK_a, SDL_SCANCODE_A, true), mouseButton(SDL_BUTTON_LEFT, true, 100, 600)}},
        {{keyEvent(SDLK_a, SDL_SCANCODE_A, false), mouseButton(SDL_BUTTON_LEFT, false, 100, 600),
          keyEvent(SDLK_b, SDL_SCANCODE_B, true), mouseButton(SDL_BUTTON_LEFT, true, 200, 300),
          finger(SDL_FINGERDOWN, 7, 0.3f, 0.6f), padButton(3, SDL_CONTROLLER_BUTTON_A, true)},
         [this] { showFullScreen(); }},
        {},
    });
    GameLoop loop = makeLoop();
    loop.run({.frames = 3});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].pointer);  // held by the game before the ad came up
    EXPECT_TRUE(seen[0].keysDown.contains("A"));
    // The releases reached the game; the presses made under the ad did not.
    EXPECT_FALSE(seen[1].pointer);
    EXPECT_FALSE(engine.input().getKey("A"));
    EXPECT_TRUE(seen[1].keysDown.empty());
    EXPECT_FALSE(seen[2].pointer);
    EXPECT_TRUE(engine.input().touches().empty());
    EXPECT_FALSE(engine.input().getButton("Sprint"));
    EXPECT_TRUE(ads->coversScreen());  // a press on the ad's body is a click on it, not a close
}

TEST_F(GameLoopAdsTest, EscapeAndTheGamepadsBackCloseAFullScreenAdThatMayClose) {
    struct Case {
        const char* name;
        SDL_Event press;
    };
    for (const Case& c : {Case{"Escape", keyEvent(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)},
                          Case{"pad B", padButton(3, SDL_CONTROLLER_BUTTON_B, true)},
                          Case{"pad Back", padButton(3, SDL_CONTROLLER_BUTTON_BACK, true)}}) {
        SCOPED_TRACE(c.name);
        seen.clear();
        showFullScreen();
        ASSERT_TRUE(ads->coversScreen());
        // The empty second round gives the game a frame after the ad has closed, where a late
        // effect of the press would show.
        rounds({{{c.press}}, {}});
        GameLoop loop = makeLoop();
        loop.run({.frames = 2});
        EXPECT_FALSE(ads->coversScreen());
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_FALSE(seen[0].keysDown.contains("Escape"));  // the back press was the ad's
    }
    // Once no ad covers the screen, Escape is the game's again.
    seen.clear();
    rounds({{{keyEvent(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)}}});
    GameLoop loop = makeLoop();
    loop.run({.frames = 1});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].keysDown.contains("Escape"));
}

TEST_F(GameLoopAdsTest, TheCloseButtonClosesOnlyOnceTheRewardIsPaid) {
    showFullScreen(true);
    // Taken from the layout function for the same 1280 x 720 screen, so the click hits the middle
    // of the button wherever the layout puts it.
    const PixelRect button = fullScreenAdLayout({1280, 720}).closeButton;
    const int x = int(button.min.x + button.size.x / 2), y = int(button.min.y + button.size.y / 2);
    // The first round tries both the button and Escape before the reward, and neither may close
    // the ad. The reward is paid in the second round's hook, and the click spread over the last
    // two rounds then closes it.
    rounds({
        {{mouseButton(SDL_BUTTON_LEFT, true, x, y), mouseButton(SDL_BUTTON_LEFT, false, x, y),
          keyEvent(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)}},
        {{keyEvent(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false)}, [this] { ads->rewardShown(1, "coins"); }},
        {{mouseButton(SDL_BUTTON_LEFT, true, x, y)}},
        {{mouseButton(SDL_BUTTON_LEFT, false, x, y)}},
    });
    GameLoop loop = makeLoop();
    // The run is split so that the ad can be checked between the refused attempts and the reward;
    // the second run carries on with the three rounds left.
    loop.run({.frames = 1});
    EXPECT_TRUE(ads->coversScreen());
    loop.run({.frames = 3});
    EXPECT_FALSE(ads->coversScreen());
    for (const FrameSeen& frame : seen) {
        EXPECT_FALSE(frame.pointer);
        EXPECT_TRUE(frame.keysDown.empty());
    }
}

TEST_F(GameLoopAdsTest, TheOverlaysWidgetsStillComeFirst) {
    picture.mouse = true;
    rounds(
        {{{mouseButton(SDL_BUTTON_LEFT, true, 640, 25)}}, {{mouseButton(SDL_BUTTON_LEFT, false, 640, 25)}}});
    GameLoop loop = makeLoop();
    loop.run({.frames = 2});
    // Delivered first so that an opening still being held would be counted; otherwise zero would
    // prove nothing.
    ads->deliverPending();
    EXPECT_EQ(bannerOpenings, 0);
    EXPECT_TRUE(picture.draws[0].input.mouseDown[0]);
}

TEST_F(GameLoopTest, ScreenshotIsTakenAfterTheLastFrameBeforeTheSwap) {
    std::vector<std::string> trace;
    surface.trace = &trace;
    picture.trace = &trace;
    // The folder has to exist beforehand: a screenshot asked for by path is refused when its
    // folder is missing, as the second run shows, whereas the F12 key makes its folder.
    fs::create_directories(pictures);
    const fs::path file = pictures / "after-two.png";
    GameLoop loop = makeLoop();
    const LoopResult result = loop.run({.frames = 2, .screenshot = file.string()});
    ASSERT_TRUE(result.screenshotSaved) << result.screenshotError;
    // The pixels are read after the draw and before the swap, because a back buffer's contents are
    // no longer defined once it has been swapped.
    EXPECT_EQ(trace, (std::vector<std::string>{"draw", "swap", "draw", "read", "swap"}));
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(pixels[0], 200);
    // Pixel 7 is the last of the 4 x 2 picture and its alpha is byte 31, so this also shows that
    // the whole image was written.
    EXPECT_EQ(pixels[4 * 7 + 3], 255);
    stbi_image_free(pixels);
    EXPECT_TRUE(logHas("Screenshot saved to " + file.string()));

    const LoopResult refused = loop.run({.frames = 1, .screenshot = (pictures / "no/such.png").string()});
    EXPECT_FALSE(refused.screenshotSaved);
    EXPECT_NE(refused.screenshotError.find("does not exist"), std::string::npos) << refused.screenshotError;
    EXPECT_TRUE(logHas("Screenshot not saved: "));
}

TEST_F(GameLoopTest, BenchmarkTimesEachFrameUncappedWithVsyncOff) {
    picture.drawCost = 0.002;
    GameLoop loop = makeLoop();
    const std::vector<double> durations = loop.benchmark(4, false);
    ASSERT_EQ(durations.size(), 4u);
    // Each frame measures 0.003 s, well under a 60th, so any sleep to hold the frame rate would
    // show up here.
    for (double d : durations)
        EXPECT_NEAR(d, 0.002 + surface.swapCost, 1e-9);
    // Vsync goes off for the run and is switched on again after it; the one finish per frame makes
    // the graphics work part of that frame's time.
    EXPECT_EQ(surface.vsyncCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(surface.finishes, 4);
    for (const Drawn& d : picture.draws)
        EXPECT_FALSE(d.world);
    ASSERT_EQ(seen.size(), 4u);
    // The game steps by the fixed frame time, not by the 0.003 s measured, so the work in each
    // frame does not depend on the machine's speed.
    EXPECT_NEAR(seen[3].realDelta, engine.settings().fixedFrameTime, 1e-9);
}

TEST_F(GameLoopTest, AlternatingBenchmarkPairsAnEmptyFrameWithAWorldFrame) {
    picture.drawCost = 0.002;
    GameLoop loop = makeLoop();
    const AlternatingTimes times = loop.benchmarkAlternating(3);
    EXPECT_EQ(times.empty.size(), 3u);
    EXPECT_EQ(times.world.size(), 3u);
    ASSERT_EQ(picture.draws.size(), 6u);
    // Each of the three pairs draws the empty frame first, so even draws lack the world and odd
    // ones have it.
    for (std::size_t i = 0; i < picture.draws.size(); ++i)
        EXPECT_EQ(picture.draws[i].world, i % 2 == 1) << i;
    EXPECT_EQ(surface.vsyncCalls, (std::vector<bool>{false, true}));  // vsync off once for the whole run
}

}  // namespace
}  // namespace eyrie::testing
