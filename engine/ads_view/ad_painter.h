// Paints what the simulated ad platform has on screen, over the rest of the overlay: banners and the
// medium rectangle as clearly marked test placeholders, the full-screen ad with its close button and
// the rewarded countdown, and the toast. Every rectangle comes from engine/ads/ad_layout.h, the same
// one the window's hit tests use, so what is seen is what a press reaches. Like UiPainter it needs no
// GL, only an ImGui frame and the font cache.
//
//   AdContent ads = gatherAds(engine, {width, height});
//   adPainter.wantFonts(ads);  fonts.prepare();  ImGui::NewFrame();
//   adPainter.paint(*ImGui::GetBackgroundDrawList(), ads);
#pragma once

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads.h"
#include "engine/render/font_cache.h"
#include "engine/render/ui_painter.h"

namespace eyrie {

// What the ad platform shows this frame, laid out for a screen of `screen` pixels.
struct AdContent {
    Vec2 screen{0, 0};
    std::vector<ScreenBanner> banners;  // in drawing order, each rect laid out for `screen`
    std::optional<ScreenFullAd> fullScreen;
    std::optional<ToastPlugin::Shown> toast;
};
// Nothing when the engine has no ad platform.
AdContent gatherAds(Engine& engine, const Vec2& screen);

// "Interstitial", "Rewarded ad", "Secondary interstitial", "Secondary rewarded video".
std::string_view fullScreenAdKindName(ScreenFullAd::Kind kind);
// A rewarded ad's progress: "Reward in 5", counting down whole seconds, then "Reward earned"; empty
// for interstitials.
std::string rewardLine(const ScreenFullAd& ad);

class AdPainter {
  public:
    AdPainter(FontCache& fonts, const UiPainter& text) : fonts_(fonts), text_(text) {}

    // Asks the font cache for every size this content draws text at.
    void wantFonts(const AdContent& content) const;
    // Inside an ImGui frame: the banners, then the full-screen ad, then the toast on top.
    void paint(ImDrawList& list, const AdContent& content) const;

  private:
    void paintBanner(ImDrawList& list, const ScreenBanner& banner, float scale) const;
    void paintFullScreen(ImDrawList& list, const ScreenFullAd& ad, const Vec2& screen) const;
    void paintToast(ImDrawList& list, const ToastPlugin::Shown& toast, const Vec2& screen) const;

    FontCache& fonts_;
    const UiPainter& text_;
};

}  // namespace eyrie
