// The windowed frame loop. Each iteration: the window's events (devices into the input layer, window
// and hot keys handled here), then, while the window has focus, Engine::frame with the real seconds
// since the last frame, the renderer's picture, the swap, and a sleep to hold 60 frames a second.
//
// Keys of the loop itself: F11 and Alt+Enter toggle fullscreen, F12 saves a screenshot into the user's
// pictures folder, F1 opens and closes the inspector. While the overlay's widgets want the mouse or
// the keyboard, those events do not reach the game (releases always do, so nothing stays held).
// A left click or touch is then offered to the run's pointer filters (pointer_filter.h: the simulated
// ads), one that lands on a filter being its own, release included; while a filter covers the screen
// only releases reach the game, and Escape or a gamepad's B or Back is the filter's back press.
// Without focus the game is paused: no Engine::frame, every device let go, the sound device paused, the
// picture redrawn ten times a second; with focus back the game goes on from where it was, with no
// jump in time.
//
//   GameLoop loop(engine, window, renderer);
//   LoopResult result = loop.run({.frames = 600, .screenshot = "shot.png"});
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/window/device_input.h"
#include "engine/window/loop_parts.h"
#include "engine/window/screenshot.h"

namespace eyrie {

class Renderer;
class Window;

// Real time for the loop; tests give it a clock of their own.
class LoopClock {
  public:
    virtual ~LoopClock() = default;
    virtual double now() = 0;  // seconds
    virtual void sleepFor(double seconds) = 0;
};

struct LoopRun {
    int frames = 0;            // stop after this many game frames; 0: until the window is closed
    std::string screenshot{};  // with `frames`: the picture after the last frame, saved as a PNG
    bool pauseWithoutFocus = true;
    // Each frame advances the engine by its fixed frame time, with no frame cap: the same pictures on
    // every run and machine (screenshots of frame N).
    bool fixedFrameTime = false;
};

// Frame times of a benchmark that alternates an empty frame and a world frame, so that whatever else
// the machine does weighs on both alike.
struct AlternatingTimes {
    std::vector<double> empty;
    std::vector<double> world;
    std::vector<FrameCounts> counts;  // of each world frame
};

struct LoopResult {
    int frames = 0;     // game frames run
    bool quit = false;  // stopped by closing the window or by the game asking to quit
    bool screenshotSaved = false;
    std::string screenshotError;  // why the asked-for screenshot was not saved
};

class GameLoop {
  public:
    static constexpr double kFrameTime = 1.0 / 60.0;        // the frame cap
    static constexpr double kUnfocusedRedraw = 1.0 / 10.0;  // how often a paused window is redrawn

    GameLoop(Engine& engine, Window& window, Renderer& renderer);
    // With any window and picture (the stand-ins of headless tests); `clock` null: the steady clock.
    GameLoop(Engine& engine, LoopSurface& surface, LoopPicture& picture, LoopClock* clock = nullptr);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    LoopResult run(const LoopRun& run = {});

    // Runs `frames` game frames of the fixed frame time as fast as they go, vsync off, and returns each
    // one's seconds: the engine frame, the drawing and the swap, the GPU finished before the clock is
    // read. `world` false draws only the clear colour and the overlay.
    std::vector<double> benchmark(int frames, bool world = true);
    // `frames` pairs of an empty frame then a world frame, timed as above.
    AlternatingTimes benchmarkAlternating(int frames);

    // Saves the drawn back buffer (call between drawing and the swap). False with the reason.
    bool saveScreenshot(const std::filesystem::path& file, std::string& error);
    // What F12 does: into the pictures folder (created if missing), the outcome in the log.
    void saveScreenshotToPictures();

    bool focused() const { return focused_; }
    DeviceInput& devices() { return devices_; }
    // Where F12 looks up the pictures folder (tests point it at a folder of their own).
    void setEnvironment(EnvironmentLookup environment) { environment_ = std::move(environment); }

  private:
    GameLoop(Engine& engine, LoopSurface& surface, std::unique_ptr<LoopPicture> picture);

    void pollEvents(bool pauseWithoutFocus);
    void handleEvent(const SDL_Event& event, bool pauseWithoutFocus);
    void handleWindowEvent(const SDL_WindowEvent& event, bool pauseWithoutFocus);
    bool handleHotKey(const SDL_KeyboardEvent& key);
    void noteOverlayInput(const SDL_Event& event);
    void noteOverlayButton(int index, bool down);
    bool reachesGame(const SDL_Event& event) const;
    bool filterTakes(const SDL_Event& event);
    void setFocused(bool focused);
    void followDrawableSize();
    void draw(bool world = true);
    void startBenchmark();
    bool benchmarkStopped() const;
    double timedFrame(bool world);

    Engine& engine_;
    LoopSurface& surface_;
    std::unique_ptr<LoopPicture> ownedPicture_;
    LoopPicture& picture_;
    std::unique_ptr<LoopClock> ownedClock_;
    LoopClock& clock_;
    DeviceInput devices_;
    EnvironmentLookup environment_;
    OverlayInput overlay_;
    bool overlayPressUnseen_[3] = {false, false, false};  // pressed since the last draw
    bool overlayRelease_[3] = {false, false, false};      // released before that press was drawn
    bool filterHoldsMouse_ = false;  // the left press went to a pointer filter, so its release does too
    std::vector<std::pair<SDL_TouchID, SDL_FingerID>> filterFingers_;  // fingers that went down on one
    bool focused_ = true;
    bool quit_ = false;
    bool screenshotRequested_ = false;
    double lastFrame_ = 0;  // when the last game frame began
    double lastDraw_ = 0;
};

}  // namespace eyrie
