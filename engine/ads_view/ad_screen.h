// The simulated ads on a screen: the ad platform painted as an overlay layer and pressed through a
// pointer filter, so that the renderer and the frame loop need not know it. Both read
// AdPlatform::of(engine) as they go: with no platform installed they show and take nothing.
//
//   showAdsOnScreen(engine);  // once per run (later calls do nothing); before or after installAds
#pragma once

#include <optional>

#include "engine/ads.h"
#include "engine/ads_view/ad_painter.h"
#include "engine/render/overlay_layer.h"
#include "engine/window/pointer_filter.h"

namespace eyrie {

// Paints what the platform has on screen over the game's overlay (AdPainter).
class AdOverlay final : public OverlayLayer {
  public:
    void prepare(Engine& engine, Vec2 screen, FontCache& fonts) override;
    void paint(ImDrawList& list, const UiPainter& painter) override;

  private:
    AdContent content_;
    FontCache* fonts_ = nullptr;  // the overlay's, from prepare
};

// Gives the window's presses and back actions to the platform.
class AdPointerFilter final : public PointerFilter {
  public:
    explicit AdPointerFilter(Engine& engine) : engine_(engine) {}
    bool pointerPressed(Vec2 point, Vec2 screen) override;
    bool coversScreen() const override;
    void backPressed() override;

  private:
    Engine& engine_;
};

// Adds both to the run's overlay layers and pointer filters.
void showAdsOnScreen(Engine& engine);

}  // namespace eyrie
