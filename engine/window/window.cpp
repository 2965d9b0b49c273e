#include "engine/window/window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "engine/window/display_probe.h"

// Last: Xlib defines short macros (None, Success, Status) that nothing above may meet.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace eyrie {

namespace {

constexpr std::chrono::milliseconds kDisplayAnswerTime{5000};

void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Stops the subsystems the window started; once SDL is used by nothing else, SDL's own global
// state (its D-Bus connection among it) is released too.
void quitVideo(bool gamepads) {
    if (gamepads)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

// SDL's drivers that show nothing: chosen by SDL itself when no X11 or Wayland display answers.
bool drawsOffscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

// SDL would wait forever on an X11 display that accepts the connection and never replies; ask it
// first, unless SDL is told to use another driver.
bool x11DisplayIsSilent(std::string& error) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    if (!display || (driver && std::string_view(driver) != "x11"))
        return false;
    if (probeX11Display(display, kDisplayAnswerTime) != DisplayAnswer::Silent)
        return false;
    error = std::string("no window can be opened: the display ") + display + " did not answer (no reply in " +
            std::to_string(kDisplayAnswerTime.count() / 1000) +
            " seconds; is its X server stopped or stuck?)";
    return true;
}

// Whether a window manager runs on the window's display. Fullscreen is a request to the window
// manager; a bare X server (Xvfb, a kiosk) has none to grant it, and SDL would then take the window
// for fullscreen while it keeps its old size. Other drivers (Wayland) always have a compositor.
bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &items, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && items == 1;
    if (data)
        XFree(data);
    return found;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // Touch stays touch and the mouse stays the mouse: the device layer handles each itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (x11DisplayIsSilent(error))
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no window can be opened: no display (") + SDL_GetError() + ")";
        quitVideo(false);
        return nullptr;
    }
    if (drawsOffscreen() && !settings.allowOffscreen && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no window can be opened: no display (no X11 or Wayland display answered; is DISPLAY set?)";
        quitVideo(false);
        return nullptr;
    }
    // Gamepads are optional: without the subsystem the game is played by keyboard, mouse and touch.
    const bool gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    setContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!window) {
        error = std::string("no window can be opened: ") + SDL_GetError();
        quitVideo(gamepads);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context can be made (") + SDL_GetError() +
                "); the game needs OpenGL 3.3";
        SDL_DestroyWindow(window);
        quitVideo(gamepads);
        return nullptr;
    }
    std::unique_ptr<Window> opened(new Window(window, context, gamepads));
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + "; the game needs OpenGL 3.3";
        return nullptr;
    }
    opened->setVsync(settings.vsync);
    opened->managed_ = windowManagerRuns(window);
    if (settings.fullscreen)
        opened->setFullscreen(true);
    return opened;
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    quitVideo(gamepads_);
}

bool Window::pollEvent(SDL_Event& event) {
    return SDL_PollEvent(&event) == 1;
}

PixelSize Window::drawableSize() const {
    PixelSize size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

PixelSize Window::windowSize() const {
    PixelSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

void Window::setVsync(bool on) {
    // Adaptive vsync first, then plain vsync; without either the loop's frame cap keeps the pace.
    if (on && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (!on)
        SDL_GL_SetSwapInterval(0);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::finish() {
    glFinish();
}

bool Window::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    const PixelSize size = drawableSize();
    width = size.width;
    height = size.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return readPicture(width, height, rgba);
}

void Window::setFullscreen(bool fullscreen) {
    if (!managed_) {
        setFullscreenByHand(fullscreen);
        return;
    }
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setFullscreenByHand(bool fullscreen) {
    if (fullscreen == fullscreenByHand_)
        return;
    if (fullscreen) {
        SDL_Rect display{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0)
            return;
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    fullscreenByHand_ = fullscreen;
}

bool Window::fullscreen() const {
    if (!managed_)
        return fullscreenByHand_;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Window::focused() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

}  // namespace eyrie
