// What the window tests of the real content share: a PNG read back as pixels, and a fixture that
// skips without a display and gives each test program a temporary folder for its pictures.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/math.h"

namespace eyrie::app {

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    struct Rgb {
        int r, g, b;
    };
    // (x, y) from the top-left.
    Rgb at(int x, int y) const {
        const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // (x, y) from the bottom-left, as the UI lays out.
    Rgb fromBottom(int x, int y) const { return at(x, height - 1 - y); }
    // From a screen point with a bottom-left origin, as cameras project.
    Rgb atScreen(const Vec3& screen) const {
        return fromBottom(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
};

inline Picture loadPicture(const std::filesystem::path& file) {
    Picture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4));
    return picture;
}

// A test with a display and a folder of its own ("eyrie-<prefix>-<pid>" in the temporary folder).
template <class Base = ::testing::Test>
class PictureTest : public Base {
  protected:
    virtual const char* folderPrefix() const = 0;

    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "skipped: no display server (DISPLAY is unset and Xvfb could not be started)";
        dir_ = std::filesystem::temp_directory_path() /
               ("eyrie-" + std::string(folderPrefix()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
};

}  // namespace eyrie::app
