// Screenshots: PNG files written from RGBA pixels, the user's pictures folder they go to, and the
// file name F12 gives them.
//
//   std::string error;
//   auto file = screenshotPath(environmentVariables(), std::time(nullptr));   // ~/Pictures/eyrie-....png
//   if (!writePng(file, width, height, rgba, error)) log.write(error);
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eyrie {

// Writes rows from the top, 4 bytes per pixel, as a PNG. False with a one-line reason in `error` when
// the file cannot be written (its folder is missing, no permission, the disk is full).
bool writePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error);

// Looks up an environment variable (std::getenv in a real run; a table in tests).
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
EnvironmentLookup environmentVariables();

// The XDG_PICTURES_DIR value of a user-dirs.dirs file's text with $HOME expanded; none when the file
// does not set it, sets it to something other than an absolute or $HOME path, or to the home itself
// (which means "no such folder").
std::optional<std::filesystem::path> picturesDirFromUserDirs(std::string_view text, const std::string& home);

// The user's pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Pictures.
std::filesystem::path picturesFolder(const EnvironmentLookup& environment);

// "eyrie-YYYYMMDD-HHMMSS.png" for the local time `when`.
std::string screenshotFileName(std::time_t when);

// Where F12 saves: the pictures folder and the file name for `when`; "-2", "-3"... is added before
// ".png" when a file of that name is already there (two shots within one second).
std::filesystem::path screenshotPath(const EnvironmentLookup& environment, std::time_t when);

}  // namespace eyrie
