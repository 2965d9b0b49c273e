// What `eyrie` does with its command line: check the flags, build the engine, open the progress
// store, register the game and its scenes, then run headless for some frames or run a scenario.
// main() only forwards to runEyrie, so tests can run the whole command in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace eyrie::app {

// Exit codes of the command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitScenarioFailed = 1;  // a scenario line failed
inline constexpr int kExitUsage =
    2;  // a bad flag, an unreadable file, no store, no window, a scene that cannot load

// `args` are the arguments after the program name; `out` and `err` stand for standard output and error.
int runEyrie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace eyrie::app
