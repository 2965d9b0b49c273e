// The scenario runner: a scenario is a small script that drives a headless run line by line (frames,
// scene loads, store values, input, method calls) and checks what the game shows. The language is
// described in docs/scenarios.md.
//
//   ScenarioSettings settings{.startScene = "Empty"};
//   if (auto failure = runScenario(engine, text, settings)) std::cerr << failure->describe() << "\n";
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core.h"

namespace eyrie::app {

// The first line that did not hold (or could not be read).
struct ScenarioFailure {
    int line = 0;      // 1-based
    std::string text;  // the line as written, without surrounding blanks
    std::string expected;
    std::string found;

    // line 4: "frames x": expected a whole number of frames, found "x"
    std::string describe() const;
};

struct ScenarioSettings {
    // Loaded just before the first line that needs a running scene (anything but `store` lines), so
    // that `store` lines at the top are in place when it starts. A `scene` line first loads that scene
    // instead. Empty: the scene already loaded in the engine stays (tests that prepare the engine).
    std::string startScene;
    // `print` writes here as well as to the engine's log (standard output for the command); may be null.
    std::ostream* out = nullptr;
    // Draws the engine's current state and writes it to the PNG file; the message when it cannot.
    // Null: `screenshot` lines fail, saying there is no renderer.
    std::function<std::optional<std::string>(Engine&, const std::string& file)> screenshot;
    // `restart`: ends the run of `old` and returns a fresh engine on the same progress (kept by the
    // caller), or null with the reason. The start scene is loaded by the scenario as at the top.
    // Null: `restart` lines fail.
    std::function<Engine*(Engine& old, std::string* whyNot)> restart;
};

// Reads the whole script first (a script with a line that cannot be read does not run), then runs it
// against `engine`. Returns nothing when every line held, or the first failing line.
std::optional<ScenarioFailure> runScenario(Engine& engine, std::string_view script,
                                           const ScenarioSettings& settings);

}  // namespace eyrie::app
