// The runs that open a window: playing, drawing frames into a screenshot (`--screenshot`), and the
// frame-time benchmark (`--bench-frames`); and the offscreen picture a scenario's `screenshot` line
// takes. They need a display; without one they say so and the command exits with the usage code.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/core.h"
#include "engine/window/window.h"

namespace eyrie::app {

// Frames a `--screenshot` run draws before the picture when --frames is not given: one second.
inline constexpr int kScreenshotFrames = 60;

// The game's window as the options ask for it, or why it could not be opened.
struct OpenedWindow {
    std::unique_ptr<Window> window;
    std::string error;
};

// Opens the window on this thread (SDL wants its video calls there) while `work` runs on another, so
// start-up waits for the slower of the two instead of both: loading the OpenGL driver and reading and
// synthesizing the content take about as long. `work` must not touch SDL's video or the window.
OpenedWindow openWindowWhile(const Options& options, const std::function<void()>& work);

// Loads `scene` and runs it in the opened window as the options say; without a window, says why
// and returns the usage code. `started` is when the command began (the benchmark reports the time
// from there to the first drawn frame).
int runWindowed(Engine& engine, const Options& options, const std::string& scene, OpenedWindow opened,
                std::ostream& out, std::ostream& err, std::chrono::steady_clock::time_point started);

// What a scenario's `screenshot FILE` line does: draws the engine's current state offscreen at the
// engine's screen size and writes the PNG; the reason when it cannot (no display, unwritable file).
// The window and renderer are made on first use and kept for later lines.
std::function<std::optional<std::string>(Engine&, const std::string&)> scenarioScreenshots();

}  // namespace eyrie::app
