// Draws everything flat over the 3D picture with Dear ImGui draw lists: the retained UI (labels,
// images and their procedural sprites, texture images), the immediate-mode GUI's buttons, world-space
// texts, the run's overlay layers (the simulated ads) over all of them, and any tool windows (the inspector)
// drawn between beginFrame and endFrame. Text uses the DejaVu fonts rasterised at each size the UI asks for,
// so it stays crisp at any window size.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core.h"

namespace eyrie {

class Camera;

// What the window tells the overlay's own widgets (the inspector) about the mouse and keyboard.
// Pixels from the top-left corner.
struct OverlayInput {
    Vec2 mouse{-1, -1};
    bool mouseDown[3] = {false, false, false};
    float wheel = 0;
    std::string text;  // characters typed since the last frame
    bool ctrl = false, shift = false, alt = false;
};

class OverlayRenderer {
  public:
    OverlayRenderer();  // makes the ImGui context and GL objects; a GL 3.3 core context must be current
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    // Starts the overlay's frame and paints the engine's UI, GUI buttons and world texts (projected by
    // `camera`, which may be null) into it. ImGui windows may be drawn until endFrame.
    void beginFrame(Engine& engine, const Camera* camera, int width, int height, double deltaSeconds,
                    const OverlayInput& input);
    // Draws the overlay over whatever the framebuffer holds.
    void endFrame();

    // The overlay's widgets are using the mouse or keyboard: the game should not see those events.
    bool wantsMouse() const;
    bool wantsKeyboard() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eyrie
