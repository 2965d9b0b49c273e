// What `eyrie` does with its command line: check the flags, build the engine, open the progress
// store, register the game and its scenes, then run headless for some frames or run a scenario.
// main() only forwards to runEyrie, so tests can run the whole command in-process.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/window/screenshot.h"

namespace eyrie::app {

// Exit codes of the command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitScenarioFailed = 1;  // a scenario line failed
inline constexpr int kExitUsage =
    2;  // a bad flag, an unreadable file, no store, no window, a scene that cannot load

// Where a play run keeps its log: $XDG_STATE_HOME/eyrie/eyrie.log, else ~/.local/state/eyrie/eyrie.log;
// none when neither names a folder. (The file rotates to eyrie.log.1 at LogFile's size cap.)
std::optional<std::filesystem::path> logFilePath(const EnvironmentLookup& environment);

// `args` are the arguments after the program name; `out` and `err` stand for standard output and error.
int runEyrie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace eyrie::app
