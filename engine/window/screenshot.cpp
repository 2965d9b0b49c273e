#include "engine/window/screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace eyrie {

namespace fs = std::filesystem;

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string homeOf(const EnvironmentLookup& environment) {
    auto home = environment("HOME");
    return home && !home->empty() ? *home : std::string(".");
}

}  // namespace

bool writePng(const fs::path& file, int width, int height, std::span<const std::uint8_t> rgba,
              std::string& error) {
    const std::string name = file.string();
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "cannot write " + name + ": the picture has no pixels or the wrong number of them";
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + name + ": the PNG could not be encoded";
        return false;
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        const bool exists = fs::exists(folder, ec);
        error = "cannot write " + name + ": " + folder.string() +
                (exists ? " is not a folder" : " does not exist");
        return false;
    }
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(name.c_str(), "wb"));
    if (!out) {
        error = "cannot write " + name + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), out.get()) == png.size();
    const bool closed = std::fclose(out.release()) == 0;
    if (!written || !closed) {
        error = "cannot write " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

EnvironmentLookup environmentVariables() {
    return [](std::string_view name) -> std::optional<std::string> {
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
        if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
            value = value->substr(1, value->size() - 2);
    }
    if (!value)
        return std::nullopt;
    std::string path = *value;
    for (const std::string_view prefix : {"${HOME}", "$HOME"}) {
        if (path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/')) {
            path.replace(0, prefix.size(), home);
            break;
        }
    }
    // Only absolute paths are allowed, and the home itself means "no pictures folder".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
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

fs::path screenshotPath(const EnvironmentLookup& environment, std::time_t when) {
    const fs::path folder = picturesFolder(environment);
    const std::string name = screenshotFileName(when);
    fs::path file = folder / name;
    std::error_code ec;
    const std::string stem = fs::path(name).stem().string();
    for (int n = 2; fs::exists(file, ec) && n < 1000; ++n)
        file = folder / (stem + "-" + std::to_string(n) + ".png");
    return file;
}

}  // namespace eyrie
