// The real window under a display: it opens with an OpenGL 3.3 core context at the default size,
// a resize reaches the engine's screen size through the loop, a screenshot holds the drawn pixels,
// and the whole loop with the real renderer draws the on-screen controls. Without a display every
// test skips and says so.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/renderer.h"
#include "engine/ui.h"
#include "engine/ui/touch_controls.h"
#include "engine/window.h"

// Last: Xlib's short macros (None, Status) must not meet the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace eyrie::testing {
namespace {

namespace fs = std::filesystem;

// Clears to one colour: the least a picture can be, so these tests need nothing but the window.
class ClearPicture final : public LoopPicture {
  public:
    Color colour{0.2f, 0.4f, 0.6f, 1};
    void draw(Engine&, int width, int height, double, const OverlayInput&, bool) override {
        glViewport(0, 0, width, height);
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void toggleInspector() override {}
    bool wantsMouse() const override { return false; }
    bool wantsKeyboard() const override { return false; }
};

struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

Png readPng(const fs::path& file) {
    Png image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

class WindowGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "skipped: no display server (DISPLAY is unset and Xvfb could not be started)";
        std::string error;
        window = Window::open({}, error);
        if (!window && error.find("no display") != std::string::npos)
            GTEST_SKIP() << "skipped: " << error;
        ASSERT_NE(window, nullptr) << error;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    Engine engine{{.echoLog = false}};
    std::unique_ptr<Window> window;
    fs::path folder = fs::temp_directory_path() / ("eyrie-window-gl-" + std::to_string(::getpid()));
};

TEST_F(WindowGlTest, OpensAnOpenGl33CoreWindowAtTheDefaultSize) {
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    GLint depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    EXPECT_GE(depthBits, 16);
    EXPECT_EQ(window->drawableSize(), (PixelSize{1280, 720}));
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Eyrie");
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowGlTest, AResizeReachesTheEnginesScreenSize) {
    ClearPicture picture;
    GameLoop loop(engine, *window, picture);
    loop.run({.frames = 1, .pauseWithoutFocus = false});
    EXPECT_EQ(engine.screenSize(), Vec2(1280, 720));
    window->resize(800, 500);
    // The window system answers within a few frames.
    for (int i = 0; i < 60 && engine.screenSize() != Vec2(800, 500); ++i)
        loop.run({.frames = 1, .pauseWithoutFocus = false});
    EXPECT_EQ(engine.screenSize(), Vec2(800, 500));
}

// F11 twice, on whatever display the tests have (a bare Xvfb has no window manager to grant
// fullscreen): after each, the engine lays out at the size the X server really gave the window.
TEST_F(WindowGlTest, FullscreenAndBackLeaveTheLayoutMatchingTheWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11)
        GTEST_SKIP() << "skipped: not an X11 window";
    auto realSize = [&] {
        XWindowAttributes attributes{};
        XSync(info.info.x11.display, False);
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
        return Vec2(attributes.width, attributes.height);
    };
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    ClearPicture picture;
    GameLoop loop(engine, *window, picture);
    loop.run({.frames = 1, .pauseWithoutFocus = false});
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.state = SDL_PRESSED;
    f11.key.keysym.sym = SDLK_F11;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    const Vec2 expected[] = {Vec2(display.w, display.h), Vec2(1280, 720)};
    for (const Vec2& size : expected) {
        ASSERT_EQ(SDL_PushEvent(&f11), 1);
        // The window system answers within a few frames.
        for (int i = 0; i < 60 && (engine.screenSize() != size || realSize() != size); ++i)
            loop.run({.frames = 1, .pauseWithoutFocus = false});
        EXPECT_EQ(realSize(), size);
        EXPECT_EQ(engine.screenSize(), size);
        EXPECT_EQ(window->fullscreen(), size != Vec2(1280, 720));
    }
}

TEST_F(WindowGlTest, AScreenshotHoldsTheDrawnPixels) {
    fs::create_directories(folder);
    ClearPicture picture;
    GameLoop loop(engine, *window, picture);
    const fs::path file = folder / "cleared.png";
    // Focus rules on: a fresh window on a display without a window manager still plays.
    const LoopResult result = loop.run({.frames = 2, .screenshot = file.string()});
    ASSERT_TRUE(result.screenshotSaved) << result.screenshotError;
    const Png image = readPng(file);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {640, 360}, {0, 719}, {1279, 719}}) {
        const std::uint8_t* p = image.at(x, y);
        EXPECT_NEAR(p[0], 51, 1) << x << "," << y;
        EXPECT_NEAR(p[1], 102, 1) << x << "," << y;
        EXPECT_NEAR(p[2], 153, 1) << x << "," << y;
        EXPECT_EQ(p[3], 255);
    }
}

// The whole loop as the game runs it: the real renderer draws a canvas with the on-screen controls,
// a dark top half and a light bottom band, so the screenshot shows the rows the right way up.
TEST_F(WindowGlTest, TheLoopDrawsTheUiWithTheRealRendererTheRightWayUp) {
    fs::create_directories(folder);
    installUi(engine);
    Entity& canvas = engine.createEntity("Canvas");
    canvas.add<Canvas>();
    auto element = [&](const char* name, Entity& parent, const Vec2& anchorMin, const Vec2& anchorMax,
                       const Vec2& size, const Vec2& position) -> Entity& {
        Entity& e = engine.createEntity(name, &parent);
        UiRect& r = e.add<UiRect>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.size = size;
        r.anchoredPosition = position;
        return e;
    };
    Entity& band = element("Band", canvas, {0, 0}, {1, 0}, {0, 200}, {0, 100});
    band.add<Image>().colour = {0.9f, 0.9f, 0.9f, 1};
    Entity& stick = element("Joystick", canvas, {0, 0}, {0, 0}, {300, 300}, {250, 250});
    stick.add<Image>().sprite = TextureAsset{"joystick-base"};
    stick.add<TouchJoystick>();
    Entity& knob = element("Knob", stick, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120}, {0, 0});
    knob.add<Image>().sprite = TextureAsset{"joystick-knob"};
    Entity& sprint = element("Sprint", canvas, {1, 0}, {1, 0}, {220, 220}, {-200, 200});
    sprint.add<Image>().sprite = TextureAsset{"feather"};
    sprint.add<TouchButton>();

    Renderer renderer;
    GameLoop loop(engine, *window, renderer);
    // A finger pushes the knob up and right, as the device layer would feed it.
    engine.input().feedTouch(1, 0, 0, true);
    loop.run({.frames = 1, .pauseWithoutFocus = false});
    const Vec2 centre = stick.get<UiRect>()->screenRect().centre();
    engine.input().feedTouch(2, centre.x, centre.y, true);
    engine.input().feedTouch(2, centre.x + 60, centre.y + 60, true);
    const fs::path file = folder / "controls.png";
    const LoopResult result =
        loop.run({.frames = 3, .screenshot = file.string(), .pauseWithoutFocus = false});
    ASSERT_TRUE(result.screenshotSaved) << result.screenshotError;
    EXPECT_GT(engine.input().getAxis("Horizontal"), 0.1f);
    EXPECT_GT(engine.input().getAxis("Vertical"), 0.1f);

    const Png image = readPng(file);
    ASSERT_EQ(image.width, 1280);
    // The light band is at the bottom of the picture (rows from the top), not at the top.
    const std::uint8_t* bottom = image.at(640, 700);
    const std::uint8_t* top = image.at(640, 20);
    EXPECT_GT(bottom[0], 200);
    EXPECT_LT(top[0] + 0, static_cast<int>(bottom[0]) - 50);
    if (const char* keep = std::getenv("EYRIE_KEEP_SCREENSHOT"))
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
}

TEST_F(WindowGlTest, EventsFromTheWindowReachTheLoop) {
    Renderer renderer;
    GameLoop loop(engine, *window, renderer);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_F1;
    key.key.keysym.scancode = SDL_SCANCODE_F1;
    SDL_Event right = key;
    right.key.keysym.sym = SDLK_RIGHT;
    right.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&right), 1);
    loop.run({.frames = 1, .pauseWithoutFocus = false});
    EXPECT_TRUE(renderer.inspector().isOpen());
    EXPECT_GT(engine.input().getAxis("Horizontal"), 0);  // easing in toward full
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    const LoopResult result = loop.run({.pauseWithoutFocus = false});  // until the window says stop
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(result.frames, 0);
}

// Tools that only need a context (scenario screenshots) may draw off screen where there is no
// display at all; this needs no display, so it runs everywhere.
TEST(HiddenWindow, OpensOffScreenWithoutADisplayWhenAllowed) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    std::string error;
    auto window = Window::open({.hidden = true, .allowOffscreen = true}, error);
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_EQ(window->drawableSize(), (PixelSize{1280, 720}));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(window->readPixels(width, height, rgba));
    EXPECT_EQ(rgba[0], 255);
}

}  // namespace
}  // namespace eyrie::testing
