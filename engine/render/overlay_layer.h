// `OverlayLayer`: something painted over the game's own overlay (the UI, world texts and GUI
// buttons) and under the tool windows (the inspector), such as the simulated ads. The overlay
// renderer paints the run's layers in the order they were added; it knows nothing of what they show.
//
//   OverlayLayers::of(engine).add(std::make_unique<MyLayer>());
#pragma once

#include <imgui.h>

#include <memory>
#include <vector>

#include "engine/core.h"

namespace eyrie {

class FontCache;
class UiPainter;

class OverlayLayer {
  public:
    virtual ~OverlayLayer() = default;
    // Before the overlay's frame opens: gathers what the layer shows on a screen of `screen` pixels
    // and asks `fonts` for every text size it will draw (the atlas is built before the frame).
    virtual void prepare(Engine& engine, Vec2 screen, FontCache& fonts) = 0;
    // Inside the frame: paints what prepare gathered into `list` (pixels from the top-left), text
    // through `painter`.
    virtual void paint(ImDrawList& list, const UiPainter& painter) = 0;
};

// The run's overlay layers (one list per engine, made on first use).
class OverlayLayers {
  public:
    static OverlayLayers& of(Engine& engine);
    void add(std::unique_ptr<OverlayLayer> layer) { layers_.push_back(std::move(layer)); }
    const std::vector<std::shared_ptr<OverlayLayer>>& all() const { return layers_; }

  private:
    std::vector<std::shared_ptr<OverlayLayer>> layers_;  // shared only so the run can copy its empty list
};

}  // namespace eyrie
