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

namespace eyrie {
class Engine;
}

namespace eyrie::app {

struct Options;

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

// Opens the run's progress store (--store, else the default file; scenarios and benchmarks keep theirs in
// memory unless --store names one). A file that had to be kept aside is told in the log and on screen. A
// store that cannot be opened at all stops a headless run: false, with the reason on `err`. A window
// starts on an in-memory store instead and tells the player once, on screen, that progress will not be
// kept and why.
bool openRunStore(Engine& engine, const Options& options, std::ostream& err, bool windowed);

}  // namespace eyrie::app
