// Reading a scenario file for `--scenario`: only a regular file, and only up to kMaxScenarioBytes, so a
// device (/dev/zero), a pipe with no writer or a runaway file fails at once with one line instead of
// reading or waiting for ever.
//
//   ScenarioText read = readScenarioText("tests/scenarios/startup.scenario");
//   if (!read.error.empty()) err << "... (" << read.error << ")";
#pragma once

#include <cstddef>
#include <string>

namespace eyrie::app {

// The largest scenario file read (4 MiB): hundreds of times the longest scenario written.
inline constexpr std::size_t kMaxScenarioBytes = 4u << 20;

struct ScenarioText {
    std::string text;
    std::string error;  // why the file was not read ("no such file", "it is a folder", ...); empty if it was
};

ScenarioText readScenarioText(const std::string& file);

}  // namespace eyrie::app
