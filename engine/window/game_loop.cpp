/*
 * Drives the engine frame by frame against a window surface: each pass drains the events, steps
 * the engine unless it is paused, draws, takes any screenshot due and swaps. An event passes the
 * hot keys, the overlay's record, the overlay's claim on mouse or keyboard and the pointer filters
 * before DeviceInput feeds it to the game. Overlay input gathers in overlay_ between draws, and
 * draw() hands it over and clears what must not be seen twice. The benchmarks use the same polling
 * and drawing, but switch vsync off and time each frame.
 */
#include "engine/window/game_loop.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "engine/audio.h"
#include "engine/window/pointer_filter.h"

namespace eyrie {

namespace fs = std::filesystem;

namespace {

// Seconds since the clock was made, on a time base that changes to the system time do not move.
// The loop makes one for itself when the caller passes no clock.
class SteadyClock final : public LoopClock {
  public:
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    // The loop passes what is left of a frame's time, which is negative after a slow frame; that
    // returns at once.
    void sleepFor(double seconds) override {
        if (seconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool isMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

bool isKeyboardEvent(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT;
}

// What starts or moves input; releases are not among them, so they always reach the game.
bool startsOrMovesInput(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEWHEEL ||
           type == SDL_KEYDOWN || type == SDL_TEXTINPUT || type == SDL_FINGERDOWN ||
           type == SDL_FINGERMOTION || type == SDL_CONTROLLERBUTTONDOWN;
}

bool isBackButton(Uint8 button) {
    return button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK;
}

// Window units to drawable pixels, from the top-left (what the overlay's widgets use).
Vec2 toPixels(int x, int y, PixelSize window, PixelSize drawable) {
    // A window size of 0 gives scale 1 instead of a division by zero. With a window 800 wide and a
    // drawable 1600 wide the scale is 2, so x = 100 becomes 200.
    const float sx =
        window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1;
    const float sy =
        window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

}  // namespace

// clock_ is bound to the caller's clock or to *ownedClock_. Members are initialised in the order
// the class declares them, so ownedClock_ has to stay declared ahead of clock_.
GameLoop::GameLoop(Engine& engine, LoopSurface& surface, LoopPicture& picture, LoopClock* clock)
    : engine_(engine),
      surface_(surface),
      picture_(picture),
      ownedClock_(clock ? nullptr : std::make_unique<SteadyClock>()),
      clock_(clock ? *clock : *ownedClock_),
      devices_(engine.input()),
      environment_(environmentVariables()) {
    devices_.openPresentGamepads();
}

GameLoop::GameLoop(Engine& engine, LoopSurface& surface, std::unique_ptr<LoopPicture> picture)
    : GameLoop(engine, surface, *picture) {
    // picture_ already refers to the object; moving the pointer changes its owner, not its
    // address, so the reference stays good.
    ownedPicture_ = std::move(picture);
}

GameLoop::~GameLoop() = default;

// Runs until a quit is asked for or run.frames engine steps are done. Paused passes still poll,
// draw and swap but do not add to result.frames, so a limited run waits out a pause.
LoopResult GameLoop::run(const LoopRun& run) {
    LoopResult result;
    // Clears a quit left from an earlier run; a quit requested through the engine is not cleared
    // here and ends the loop on its first pass.
    quit_ = false;
    followDrawableSize();
    lastFrame_ = clock_.now() - kFrameTime;  // the first frame is an ordinary one
    lastDraw_ = lastFrame_;
    while (true) {
        const double start = clock_.now();
        pollEvents(run.pauseWithoutFocus);
        // Tested straight after polling, so a quit ends the loop without another engine step or
        // draw.
        if (quit_ || engine_.quitRequested()) {
            result.quit = true;
            break;
        }
        const bool playing = focused_ || !run.pauseWithoutFocus;
        if (playing) {
            // Read again after the events, so the time spent handling them belongs to this step.
            // Steps are measured from one such reading to the next.
            const double now = clock_.now();
            if (run.fixedFrameTime)
                engine_.frame();
            else
                engine_.frame(now - lastFrame_);
            lastFrame_ = now;
            ++result.frames;
        }
        draw();
        // Both kinds of screenshot are read after draw() and before swap(), while the finished
        // picture is still there to be read.
        if (screenshotRequested_) {
            screenshotRequested_ = false;
            saveScreenshotToPictures();
        }
        // run.frames of 0 means no limit; `last` then stays false and run.screenshot is not
        // written.
        const bool last = run.frames > 0 && result.frames >= run.frames;
        if (last && !run.screenshot.empty()) {
            result.screenshotSaved = saveScreenshot(run.screenshot, result.screenshotError);
            if (result.screenshotSaved)
                engine_.log().info("Screenshot saved to " + run.screenshot);
            else
                engine_.log().write("Screenshot not saved: " + result.screenshotError);
        }
        surface_.swap();
        // The last pass leaves before the wait below. That wait is counted from the start of the
        // pass, so work already done shortens it. A fixed-step run that is playing skips it and
        // goes as fast as swap() allows, while a paused one sleeps between redraws.
        if (last)
            break;
        // Vsync usually waits already; this holds the pace where it does not.
        if (!playing || !run.fixedFrameTime)
            clock_.sleepFor(start + (playing ? kFrameTime : kUnfocusedRedraw) - clock_.now());
    }
    return result;
}

// Returns one duration in seconds for each frame, and fewer than asked for if a quit comes first.
std::vector<double> GameLoop::benchmark(int frames, bool world) {
    std::vector<double> durations;
    // A negative count would turn into a huge size, so it is held at 0 before the conversion.
    durations.reserve(static_cast<std::size_t>(std::max(frames, 0)));
    startBenchmark();
    for (int i = 0; i < frames && !benchmarkStopped(); ++i)
        durations.push_back(timedFrame(world));
    surface_.setVsync(true);
    return durations;
}

// Takes empty and world frames in turn, so a slow change in the machine's speed falls on both
// lists alike. A stop is looked for only between pairs, which keeps the three lists the same
// length.
AlternatingTimes GameLoop::benchmarkAlternating(int frames) {
    AlternatingTimes times;
    const auto count = static_cast<std::size_t>(std::max(frames, 0));
    times.empty.reserve(count);
    times.world.reserve(count);
    times.counts.reserve(count);
    startBenchmark();
    for (int i = 0; i < frames && !benchmarkStopped(); ++i) {
        times.empty.push_back(timedFrame(false));
        times.world.push_back(timedFrame(true));
        // Read right after the world frame, so the counts belong to that draw and not to the empty
        // one.
        times.counts.push_back(picture_.lastCounts());
    }
    surface_.setVsync(true);
    return times;
}

void GameLoop::startBenchmark() {
    quit_ = false;
    followDrawableSize();
    surface_.setVsync(false);
}

bool GameLoop::benchmarkStopped() const {
    return quit_ || engine_.quitRequested();
}

double GameLoop::timedFrame(bool world) {
    // Events are handled before the timer starts. Passing false keeps a lost focus from pausing
    // anything during a benchmark.
    pollEvents(false);
    const double start = clock_.now();
    engine_.frame();
    draw(world);
    surface_.swap();
    surface_.finish();
    return clock_.now() - start;
}

// ---------------------------------------------------------------- events

void GameLoop::pollEvents(bool pauseWithoutFocus) {
    SDL_Event event;
    while (surface_.pollEvent(event))
        handleEvent(event, pauseWithoutFocus);
}

// Quit and window events end here. Others are noted for the overlay first, even when they are then
// kept from the game.
void GameLoop::handleEvent(const SDL_Event& event, bool pauseWithoutFocus) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window, pauseWithoutFocus);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A hot key stops here, so neither the overlay nor the game sees it.
            if (handleHotKey(event.key))
                return;
            break;
        default:
            break;
    }
    noteOverlayInput(event);
    // The order matters: filterTakes changes state and may act on the event, so it is asked only
    // about events the overlay leaves to the game.
    if (reachesGame(event) && !filterTakes(event))
        devices_.handle(event, surface_.windowSize(), surface_.drawableSize());
}

void GameLoop::handleWindowEvent(const SDL_WindowEvent& event, bool pauseWithoutFocus) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        // One resize can send both events; the second merely sets the same size again.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            followDrawableSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (pauseWithoutFocus)
                setFocused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Not tied to pauseWithoutFocus, so a loop paused earlier wakes in any case;
            // setFocused ignores it when the focus is already held.
            setFocused(true);
            break;
        default:
            break;
    }
}

// Returns true for repeats and releases of a hot key as well, though only the first press acts;
// otherwise the game would get the rest of a press it never saw begin. Return without Alt is not a
// hot key and goes on.
bool GameLoop::handleHotKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool altEnter = code == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0;
    if (code != SDLK_F1 && code != SDLK_F11 && code != SDLK_F12 && !altEnter)
        return false;
    if (key.state == SDL_PRESSED && !key.repeat) {
        if (code == SDLK_F1)
            picture_.toggleInspector();
        else if (code == SDLK_F12)
            screenshotRequested_ = true;  // taken once the frame is drawn
        else
            surface_.toggleFullscreen();
    }
    return true;
}

// The overlay sees the mouse once per drawn frame. A click whose press and release both arrive
// before the next draw would vanish; its release then waits for the frame after the press is seen.
void GameLoop::noteOverlayButton(int index, bool down) {
    if (down) {
        // A new press drops a release still waiting, so press, release, press between two draws
        // shows as held.
        overlay_.mouseDown[index] = true;
        overlayPressUnseen_[index] = true;
        overlayRelease_[index] = false;
    } else if (overlayPressUnseen_[index]) {
        // mouseDown stays true for now; draw() clears it once the press has been shown.
        overlayRelease_[index] = true;
    } else {
        overlay_.mouseDown[index] = false;
    }
}

void GameLoop::noteOverlayInput(const SDL_Event& event) {
    const PixelSize window = surface_.windowSize();
    const PixelSize drawable = surface_.drawableSize();
    switch (event.type) {
        case SDL_MOUSEMOTION:
            overlay_.mouse = toPixels(event.motion.x, event.motion.y, window, drawable);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The position comes with the click too, so a press lands in its own place even if no
            // motion event came before it.
            overlay_.mouse = toPixels(event.button.x, event.button.y, window, drawable);
            const int index = event.button.button == SDL_BUTTON_LEFT     ? 0
                              : event.button.button == SDL_BUTTON_RIGHT  ? 1
                              : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                         : -1;
            if (index >= 0)
                noteOverlayButton(index, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            // Wheel steps and typed text add up over all events until the next draw, so several in
            // one frame are not lost.
            overlay_.wheel += event.wheel.preciseY;
            break;
        case SDL_TEXTINPUT:
            overlay_.text += event.text.text;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Uint16 mod = event.key.keysym.mod;
            overlay_.ctrl = (mod & KMOD_CTRL) != 0;
            overlay_.shift = (mod & KMOD_SHIFT) != 0;
            overlay_.alt = (mod & KMOD_ALT) != 0;
            break;
        }
        default:
            break;
    }
}

bool GameLoop::reachesGame(const SDL_Event& event) const {
    // Releases always go through, so a button pressed before the overlay took over is let go.
    if (event.type == SDL_MOUSEBUTTONUP || event.type == SDL_KEYUP)
        return true;
    if (isMouseEvent(event.type))
        return !picture_.wantsMouse();
    if (isKeyboardEvent(event.type))
        return !picture_.wantsKeyboard();
    // Touch and controller events are not claimed by the overlay and go on to the filters.
    return true;
}

// The run's pointer filters (the simulated ads) sit between the overlay's widgets and the game: a
// press a filter takes is its own (and so is its release), and while one covers the screen nothing
// but releases reaches the game.
bool GameLoop::filterTakes(const SDL_Event& event) {
    const PointerFilters& filters = PointerFilters::of(engine_);
    if (filters.all().empty())
        return false;
    const bool covered = filters.coversScreen();  // before this event may close what covers it
    const PixelSize drawable = surface_.drawableSize();
    const Vec2 screen{static_cast<float>(drawable.width), static_cast<float>(drawable.height)};
    // Finger ids are told apart only within one touch device, hence the pair. It is read here for
    // any event, but has meaning only in the three finger cases.
    const std::pair finger{event.tfinger.touchId, event.tfinger.fingerId};
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events marked SDL_TOUCH_MOUSEID. Those are not
            // offered here, since the finger event offers the same touch already.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                filters.take(toPixels(event.button.x, event.button.y, surface_.windowSize(), drawable),
                             screen)) {
                filterHoldsMouse_ = true;
                return true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Reads and clears the flag in one step: the release is kept from the game only if its
            // press was taken, and only once.
            return event.button.button == SDL_BUTTON_LEFT && std::exchange(filterHoldsMouse_, false);
        case SDL_FINGERDOWN:
            // Finger positions run from 0 to 1 across the window, so x = 0.5 on a drawable 1080
            // wide is pixel 540.
            if (filters.take({event.tfinger.x * screen.x, event.tfinger.y * screen.y}, screen)) {
                filterFingers_.push_back(finger);
                return true;
            }
            break;
        case SDL_FINGERMOTION:
            // A finger a filter took stays the filter's until it lifts; motion of other fingers
            // falls through to the covered test at the end.
            if (std::ranges::find(filterFingers_, finger) != filterFingers_.end())
                return true;
            break;
        case SDL_FINGERUP:
            return std::erase(filterFingers_, finger) > 0;
        case SDL_KEYDOWN:
            // The press is passed on as "back" and then still reaches the last line. As `covered`
            // was read beforehand, the Escape that closes a cover does not also act in the game.
            if (covered && event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat)
                filters.backPressed();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (covered && isBackButton(event.cbutton.button))
                filters.backPressed();
            break;
        default:
            break;
    }
    // Releases pass even under a cover, so whatever was held when it appeared can be let go.
    return covered && startsOrMovesInput(event.type);
}

void GameLoop::setFocused(bool focused) {
    // A repeated focus event must change nothing: a second gain would otherwise reset lastFrame_
    // in the middle of play.
    if (focused == focused_)
        return;
    focused_ = focused;
    // Releases that happen while another window has the focus may not arrive here, and keys held
    // at that moment would stay held after the return.
    if (!focused)
        devices_.releaseAll();
    else
        lastFrame_ = clock_.now() - kFrameTime;  // the pause does not count as frame time
    // An engine may have no audio system, in which case there is no output to pause.
    if (AudioSystem* audio = AudioSystem::of(engine_))
        audio->setOutputPaused(!focused);
}

void GameLoop::followDrawableSize() {
    const PixelSize size = surface_.drawableSize();
    // A size with a zero side, as a minimised window may report, is passed over and the engine
    // keeps its last one.
    if (size.width > 0 && size.height > 0)
        engine_.setScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
}

// ---------------------------------------------------------------- drawing and screenshots

void GameLoop::draw(bool world) {
    const double now = clock_.now();
    // The overlay's widgets need a positive step even when the clock did not move.
    const double delta = std::max(now - lastDraw_, 1e-4);
    lastDraw_ = now;
    const PixelSize size = surface_.drawableSize();
    picture_.draw(engine_, size.width, size.height, delta, overlay_, world);
    // The wheel and the text are amounts since the last draw and would be applied again if kept.
    // The mouse position, buttons and modifiers are states and carry over.
    overlay_.wheel = 0;
    overlay_.text.clear();
    // Runs after the picture has seen the buttons. A click that began and ended between two draws
    // is thus shown as down in this draw and as up in the next.
    for (int i = 0; i < 3; ++i) {
        if (overlayRelease_[i])
            overlay_.mouseDown[i] = false;
        overlayPressUnseen_[i] = overlayRelease_[i] = false;
    }
}

// On failure returns false with the reason in `error`, which run() copies into its result and its
// log line.
bool GameLoop::saveScreenshot(const fs::path& file, std::string& error) {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    if (!surface_.readPixels(width, height, rgba)) {
        error = "cannot write " + file.string() + ": the picture could not be read back";
        return false;
    }
    return writePng(file, width, height, rgba, error);
}

void GameLoop::saveScreenshotToPictures() {
    const fs::path folder = picturesFolder(environment_);
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is
    // not an error. A failure is logged and play goes on.
    fs::create_directories(folder, ec);
    if (ec) {
        engine_.log().write("Screenshot not saved: cannot make the folder " + folder.string() + ": " +
                            ec.message());
        return;
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    if (!surface_.readPixels(width, height, rgba)) {
        engine_.log().write("Screenshot not saved: the picture could not be read back");
        return;
    }
    std::string error;
    // Gives the path of the file written, or nothing with the reason in `error`.
    if (const auto file = writeNewScreenshot(folder, std::time(nullptr), width, height, rgba, error))
        engine_.log().info("Screenshot saved to " + file->string());
    else
        engine_.log().write("Screenshot not saved: " + error);
}

}  // namespace eyrie
