// The `eyrie` command line: the flags, their checks and the --help text. parseOptions is a pure
// function (no files, no engine), so every flag's good and bad values can be tested from a table;
// checks that need the engine's build list (--scene) live in checkSceneOption.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eyrie::app {

struct Options {
    bool help = false;
    bool headless = false;
    int frames = 600;          // headless runs stop after this many frames
    bool framesGiven = false;  // windowed runs stop after `frames` only when the flag was given
    std::uint64_t seed = 1;
    std::optional<std::string> store;        // progress file; the default file when absent
    std::optional<std::string> scene;        // start scene; the build's start scene when absent
    std::optional<std::string> scenario;     // scenario file to run headless
    std::optional<std::string> content;      // the content folder; the installed one when absent
    bool checkContent = false;               // check every scene and template, then exit
    bool fullscreen = false;                 // open the window fullscreen
    std::optional<std::string> screenshot;   // PNG written after the last frame (a window is opened)
    int benchFrames = 0;                     // > 0: time this many drawn frames and print the figures
    std::optional<std::string> benchScenes;  // with benchFrames: the cases to time (see play_benchmark.h)
    std::string ads = "test";                // the simulated ad networks: "test", "fail" or "offline"
    bool autopilot = false;                  // the unattended pilot flies the eagle from the start
    bool screenPilot = false;                // --pilot screen: the pilot of keys and the screen flies
    bool verbose = false;                    // a play run echoes every log line, not only its warnings
    bool fullDetail = false;                 // draw every mesh at full detail (no level of detail)
};

// Either the options or the one-line message naming the bad flag and what it accepts.
using ParseResult = std::variant<Options, std::string>;

// `args` are the arguments after the program name. Accepts "--flag value" and "--flag=value".
ParseResult parseOptions(const std::vector<std::string>& args);

// The one-line message for a --scene that is not in the build list; empty when the scene is fine.
std::optional<std::string> checkSceneOption(const Options& options,
                                            const std::vector<std::string>& buildList);

// Every flag with one line each.
std::string helpText();

}  // namespace eyrie::app
