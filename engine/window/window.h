// The game's window: SDL2 with an OpenGL 3.3 core context (libepoxy loads the functions), a depth
// buffer, vsync when the driver allows it, resizable, optionally desktop fullscreen.
//
//   std::string error;
//   auto window = Window::open({.fullscreen = options.fullscreen}, error);
//   if (!window) { err << error; return 2; }
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/offscreen_target.h"
#include "engine/window/loop_parts.h"

namespace eyrie {

struct WindowSettings {
    std::string title = "Eyrie";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // desktop fullscreen: the screen's own resolution, no mode switch
    bool vsync = true;
    bool hidden = false;  // shown later with show(), or never by tools and tests that need a context
    // Without a display SDL falls back to drawing off screen. A game window there would run unseen, so
    // it is refused unless this is set (hidden windows that only lend their context) or SDL_VIDEODRIVER
    // names such a driver.
    bool allowOffscreen = false;
};

class Window final : public LoopSurface {
  public:
    // The opened window with its context current, or null with a one-line reason in `error` (no display,
    // no OpenGL 3.3 core).
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool pollEvent(SDL_Event& event) override;
    PixelSize drawableSize() const override;
    PixelSize windowSize() const override;
    void toggleFullscreen() override { setFullscreen(!fullscreen()); }
    void setVsync(bool on) override;
    void swap() override;
    void finish() override;
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) override;

    // Shows a window opened hidden (the game opens it hidden and shows it once its scene has loaded).
    void show() { SDL_ShowWindow(window_); }
    // Desktop fullscreen through the window manager; where none runs (a bare X server), by hand: the
    // window loses its border and covers its display, and gets its old place and size back after.
    // Either way the window's size events follow, so the layout always matches the window.
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    bool focused() const;
    // Asks the window system for a new size (in window units); a resize event follows.
    void resize(int width, int height);
    SDL_Window* sdlWindow() const { return window_; }
    // Whether SDL's game controller support could be started (DeviceInput opens pads only then).
    bool gamepadsAvailable() const { return gamepads_; }

  private:
    Window(SDL_Window* window, SDL_GLContext context, bool gamepads)
        : window_(window), context_(context), gamepads_(gamepads) {}
    void setFullscreenByHand(bool fullscreen);

    SDL_Window* window_;
    SDL_GLContext context_;
    bool gamepads_;        // the game controller subsystem was started with the window
    bool managed_ = true;  // a window manager looks after the window (fullscreen through it)
    bool fullscreenByHand_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};  // place and size before fullscreen by hand
};

}  // namespace eyrie
