/*
 * Encodes RGBA pixels to a PNG in memory and only then opens the target, so pixels that cannot be
 * encoded neither create a file nor cut an existing one. Both writers share the encode, folder
 * check and write steps; the one for new files repeats the last step over numbered names until an
 * exclusive create succeeds. The destination folder is worked out separately, from an environment
 * lookup the caller passes in and the text of user-dirs.dirs.
 */
#include "engine/window/screenshot.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace eyrie {

namespace fs = std::filesystem;

namespace {

// F12 tries the plain name and then "-2" up to this before it gives up.
constexpr int kMaxScreenshotsPerName = 999;

// Appends rather than assigns, so the result is whole however many pieces the encoder hands over.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Stripping "\r" lets files with CRLF line ends parse. Without the early return, blank text would
// reach substr with npos and throw.
std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// With HOME unset or empty the home is ".", so "$HOME/Pics" expands to "./Pics", fails the
// absolute path test, and the folder ends up as "./Pictures".
std::string homeOf(const EnvironmentLookup& environment) {
    auto home = environment("HOME");
    return home && !home->empty() ? *home : std::string(".");
}

}  // namespace

namespace {

bool encodePng(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba,
               std::vector<std::uint8_t>& png, std::string& error) {
    // The encoder is given no buffer length, so the size must match exactly: 1920 by 1080 needs
    // 8294400 bytes. The cast comes first so the product is computed in size_t, not int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "cannot write " + name + ": the picture has no pixels or the wrong number of them";
        return false;
    }
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + name + ": the PNG could not be encoded";
        return false;
    }
    return true;
}

bool folderIsThere(const fs::path& file, std::string& error) {
    // A bare name such as "shot.png" has no parent, so the working directory is checked instead.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    const bool exists = fs::exists(folder, ec);
    error = "cannot write " + file.string() + ": " + folder.string() +
            (exists ? " is not a folder" : " does not exist");
    return false;
}

// The file opened for writing as `existing` allows, or -1 with the reason (`taken` when a new file was
// asked for and the name is in use). O_NOFOLLOW refuses a link in the last place of the path; O_EXCL
// alone already does for a new file. O_NONBLOCK keeps a pipe without a reader from holding the game;
// what was opened is then checked to be a regular file before anything is cut or written.
int openPicture(const fs::path& file, ExistingFile existing, bool& taken, std::string& error) {
    const std::string name = file.string();
    taken = false;
    const int flags = existing == ExistingFile::Refuse
                          ? O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC
                          : O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(name.c_str(), flags, 0666);
    if (fd < 0) {
        // Saved before the strings below are built, since those calls may change errno. EEXIST
        // comes only from the O_EXCL open, which reports a symbolic link the same way, so a new
        // screenshot moves on to the next number.
        const int failure = errno;
        taken = failure == EEXIST;
        if (failure == ELOOP)
            error = "cannot write " + name + ": it is a symbolic link";
        else if (failure == ENXIO)
            error = "cannot write " + name + ": it is not a regular file";
        else
            error = "cannot write " + name + ": " + std::strerror(failure);
        return -1;
    }
    struct stat status {};
    // A device, or a pipe that has a reader, opens without an error, so only this check turns it
    // away.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = "cannot write " + name + ": it is not a regular file";
        return -1;
    }
    // Clearing the flags drops O_NONBLOCK so that writes wait as usual. Cutting to zero keeps the
    // tail of a longer old file from following the new PNG. A file just created needs neither.
    if (existing == ExistingFile::ReplaceRegular && (fcntl(fd, F_SETFL, 0) != 0 || ftruncate(fd, 0) != 0)) {
        error = "cannot write " + name + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeEncoded(const fs::path& file, const std::vector<std::uint8_t>& png, ExistingFile existing,
                  bool& taken, std::string& error) {
    const int fd = openPicture(file, existing, taken, error);
    if (fd < 0)
        return false;
    std::span<const std::uint8_t> rest = png;
    int failure = 0;
    while (!rest.empty()) {
        // One call may take only part of the bytes, so the loop goes on with what is left.
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported in its place.
            failure = written < 0 ? errno : ENOSPC;
            break;
        }
        rest = rest.subspan(static_cast<std::size_t>(written));
    }
    // Some file systems report a failed write only at close; an earlier failure is kept as the
    // reason.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

}  // namespace

bool writePng(const fs::path& file, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error, ExistingFile existing) {
    std::vector<std::uint8_t> png;
    if (!encodePng(file.string(), width, height, rgba, png, error) || !folderIsThere(file, error))
        return false;
    bool taken = false;
    return writeEncoded(file, png, existing, taken, error);
}

std::optional<fs::path> writeNewScreenshot(const fs::path& folder, std::time_t when, int width, int height,
                                           std::span<const std::uint8_t> rgba, std::string& error) {
    const std::string name = screenshotFileName(when);
    const std::string stem = fs::path(name).stem().string();
    std::vector<std::uint8_t> png;
    if (!encodePng((folder / name).string(), width, height, rgba, png, error) ||
        !folderIsThere(folder / name, error))
        return std::nullopt;
    // The PNG is encoded once and reused for each name: n = 1 tries the plain name, n = 2 the stem
    // plus "-2.png". A taken name leaves its message in `error` even if a later one succeeds, so
    // the result tells success, not `error`.
    for (int n = 1; n <= kMaxScreenshotsPerName; ++n) {
        const fs::path file = n == 1 ? folder / name : folder / (stem + "-" + std::to_string(n) + ".png");
        bool taken = false;
        if (writeEncoded(file, png, ExistingFile::Refuse, taken, error))
            return file;
        // Only a taken name is worth another number; other failures end the search with their own
        // reason.
        if (!taken)
            return std::nullopt;
    }
    error = "cannot write " + (folder / name).string() + ": that name and " +
            std::to_string(kMaxScreenshotsPerName - 1) + " numbered ones are all taken";
    return std::nullopt;
}

EnvironmentLookup environmentVariables() {
    return [](std::string_view name) -> std::optional<std::string> {
        // A string_view need not end in a null byte, which getenv requires, hence the copy.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
}

std::optional<fs::path> picturesDirFromUserDirs(std::string_view text, const std::string& home) {
    std::optional<std::string> value;  // the last XDG_PICTURES_DIR line wins, as in the shell
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::string entry = trim(line);
        const auto equals = entry.find('=');
        if (entry.empty() || entry[0] == '#' || equals == std::string::npos ||
            trim(entry.substr(0, equals)) != "XDG_PICTURES_DIR")
            continue;
        value = trim(entry.substr(equals + 1));
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
            value = value->substr(1, value->size() - 2);
    }
    if (!value)
        return std::nullopt;
    std::string path = *value;
    for (const std::string_view prefix : {"${HOME}", "$HOME"}) {
        // The variable must end the text or be followed by a slash: "$HOME/Pics" expands, while
        // "$HOMEWORK/x" stays as it is and is rejected below for not being absolute.
        if (path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/')) {
            path.replace(0, prefix.size(), home);
            break;
        }
    }
    // Only absolute paths are allowed, and the home itself means "no pictures folder".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Both sides lose their trailing slashes, so "/home/me/" and "/home/me" compare equal; a lone
    // "/" is kept.
    std::string homeDir = home;
    while (homeDir.size() > 1 && homeDir.back() == '/')
        homeDir.pop_back();
    if (path.empty() || path.front() != '/' || path == homeDir)
        return std::nullopt;
    return fs::path(path).lexically_normal();
}

fs::path picturesFolder(const EnvironmentLookup& environment) {
    if (auto direct = environment("XDG_PICTURES_DIR"); direct && !direct->empty())
        return *direct;
    const std::string home = homeOf(environment);
    fs::path config = fs::path(home) / ".config";
    if (auto configHome = environment("XDG_CONFIG_HOME");
        configHome && !configHome->empty() && configHome->front() == '/')
        config = *configHome;
    // An unreadable file, or one without a usable entry, falls through to the default below.
    if (std::ifstream in(config / "user-dirs.dirs"); in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (auto dir = picturesDirFromUserDirs(text.str(), home))
            return *dir;
    }
    return fs::path(home) / "Pictures";
}

std::string screenshotFileName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "eyrie-%Y%m%d-%H%M%S.png", &local);
    return name;
}

}  // namespace eyrie
