// Screenshots: PNG files written from RGBA pixels, the user's pictures folder they go to, and the
// file name F12 gives them.
//
//   std::string error;
//   auto file = writeNewScreenshot(picturesFolder(environmentVariables()), std::time(nullptr), width,
//                                  height, rgba, error);   // ~/Pictures/eyrie-....png, or none and why
//   if (!writePng("shot.png", width, height, rgba, error)) log.write(error);
//
// A screenshot never writes through a symbolic link: a name chosen by the game (F12) is created
// new, and a name given by the user (--screenshot FILE, a scenario's screenshot line) replaces only a
// regular file. A link, even one pointing nowhere, a folder, a pipe or a device is refused.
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

// What writing a picture may do to a file of that name that is already there.
enum class ExistingFile {
    Refuse,          // the file is created new; any name that is taken (a dangling link too) is refused
    ReplaceRegular,  // a regular file is replaced; anything else there is refused
};

// Writes rows from the top, 4 bytes per pixel, as a PNG. False with a one-line reason in `error` when
// the file cannot be written (its folder is missing, no permission, the disk is full, the name is taken
// by something it may not replace).
bool writePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error, ExistingFile existing = ExistingFile::ReplaceRegular);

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

// What F12 does once it has the picture: writes it into `folder` as a new file named for `when`, with
// "-2", "-3"... added before ".png" while the name is taken (two shots within one second). Each name is
// tried by creating it, so nothing already there is overwritten or followed. The file written, or
// none with the reason in `error`.
std::optional<std::filesystem::path> writeNewScreenshot(const std::filesystem::path& folder, std::time_t when,
                                                        int width, int height,
                                                        std::span<const std::uint8_t> rgba,
                                                        std::string& error);

}  // namespace eyrie
