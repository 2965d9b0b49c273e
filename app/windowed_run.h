// The runs that open a window: playing, drawing frames into a screenshot (`--screenshot`), and the
// frame-time benchmark (`--bench-frames`); and the offscreen picture a scenario's `screenshot` line
// takes. They need a display; without one they say so and the command exits with the usage code.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/core.h"

namespace eyrie::app {

// Frames a `--screenshot` run draws before the picture when --frames is not given: one second.
inline constexpr int kScreenshotFrames = 60;

// Opens the window, loads `scene` and runs it as the options say. `started` is when the command
// began (the benchmark reports the time from there to the first drawn frame).
int runWindowed(Engine& engine, const Options& options, const std::string& scene, std::ostream& out,
                std::ostream& err, std::chrono::steady_clock::time_point started);

// What a scenario's `screenshot FILE` line does: draws the engine's current state offscreen at the
// engine's screen size and writes the PNG; the reason when it cannot (no display, unwritable file).
// The window and renderer are made on first use and kept for later lines.
std::function<std::optional<std::string>(Engine&, const std::string&)> scenarioScreenshots();

}  // namespace eyrie::app
