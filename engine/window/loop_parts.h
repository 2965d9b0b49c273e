// What the frame loop needs from the window and from the renderer, as two small interfaces, so the
// loop's rules (focus, pause, routing, screenshots, timing) run the same with the real window and
// renderer and with the stand-ins headless tests give it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core.h"
#include "engine/render/overlay_renderer.h"

namespace eyrie {

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The window as the loop uses it.
class LoopSurface {
  public:
    virtual ~LoopSurface() = default;
    // The next pending event; false when there is none.
    virtual bool pollEvent(SDL_Event& event) = 0;
    // In pixels: what the picture is drawn at and the UI lays out in.
    virtual PixelSize drawableSize() const = 0;
    // In the units mouse events use (smaller than the drawable size on high-density screens).
    virtual PixelSize windowSize() const = 0;
    virtual void toggleFullscreen() = 0;
    virtual void setVsync(bool on) = 0;
    // Shows the drawn frame.
    virtual void swap() = 0;
    // Waits until the GPU has finished every command so far (for timing).
    virtual void finish() = 0;
    // The drawn back buffer as RGBA rows from the top; false when it cannot be read.
    virtual bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) = 0;
};

// What one drawn frame handed to GL for the world.
struct FrameCounts {
    std::size_t triangles = 0;
    std::size_t draws = 0;  // draw calls
};

// The renderer as the loop uses it.
class LoopPicture {
  public:
    virtual ~LoopPicture() = default;
    virtual void draw(Engine& engine, int width, int height, double realDelta, const OverlayInput& input,
                      bool world) = 0;
    virtual void toggleInspector() = 0;
    // The overlay's own widgets (the inspector) are using the mouse or the keyboard.
    virtual bool wantsMouse() const = 0;
    virtual bool wantsKeyboard() const = 0;
    // What the last drawn frame handed to GL (nothing for a stand-in that counts nothing).
    virtual FrameCounts lastCounts() const { return {}; }
};

}  // namespace eyrie
