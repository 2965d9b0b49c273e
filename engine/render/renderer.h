// The window's renderer: each drawn frame is the world as the drawing camera sees it, then the
// overlay (UI, GUI, world texts) and, when open, the inspector. It needs a current GL 3.3 core
// context while it lives. The frame loop calls drawFrame after Engine::frame, so the picture shows
// the state that frame left. While the world stands still (behind a paused game's panels) its last
// picture is shown again under the overlay instead of being drawn anew (the scene renderer's still
// cache); the least change draws afresh.
#pragma once

#include <memory>

#include "engine/render/inspector_overlay.h"
#include "engine/render/overlay_renderer.h"
#include "engine/render/scene_renderer.h"

namespace eyrie {

class Renderer {
  public:
    Renderer();
    ~Renderer();

    // Draws into the default framebuffer of `width` x `height` pixels. With `world` false only the
    // clear colour and the overlay are drawn (the empty frame the benchmark compares against).
    void drawFrame(Engine& engine, int width, int height, double realDelta, const OverlayInput& input,
                   bool world = true);

    InspectorOverlay& inspector() { return inspector_; }
    bool overlayWantsMouse() const { return overlay_.wantsMouse(); }
    bool overlayWantsKeyboard() const { return overlay_.wantsKeyboard(); }
    const SceneDrawStats& lastStats() const { return scene_.lastStats(); }
    // The last world frame showed the kept picture of a world that stood still instead of drawing it.
    bool lastWorldReused() const { return reused_; }

  private:
    SceneRenderer scene_;
    RenderFrame frame_;  // kept from frame to frame, so gathering reuses its memory
    bool reused_ = false;
    OverlayRenderer overlay_;
    InspectorOverlay inspector_;
};

}  // namespace eyrie
