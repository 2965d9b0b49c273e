// Opening a window where there is no display fails with the reason, in a line the player can read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/window/window.h"

namespace eyrie::testing {
namespace {

// Runs `open` with the display variables set as given (null: unset), then puts them back.
std::unique_ptr<Window> openWith(const char* display, const char* driver, std::string& error) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    unsetenv("WAYLAND_DISPLAY");
    display ? setenv("DISPLAY", display, 1) : unsetenv("DISPLAY");
    driver ? setenv("SDL_VIDEODRIVER", driver, 1) : unsetenv("SDL_VIDEODRIVER");
    auto window = Window::open({}, error);
    for (const Saved& s : saved)
        s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
    return window;
}

TEST(WindowWithoutDisplay, SaysSoClearly) {
    struct Case {
        const char* why;
        const char* display;
        const char* driver;
    };
    const Case cases[] = {
        // SDL would fall back to drawing off screen, where a game window runs unseen.
        {"no display at all", nullptr, nullptr},
        {"an X server that is not there", ":54321", "x11"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(openWith(c.display, c.driver, error), nullptr) << c.why;
        EXPECT_TRUE(error.starts_with("no window can be opened: no display (")) << c.why << ": " << error;
    }
}

}  // namespace
}  // namespace eyrie::testing
