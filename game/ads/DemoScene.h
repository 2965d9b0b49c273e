// The ad test panel: nine immediate-mode buttons that call the ad service's operations by hand, so
// that the primary network's banner, interstitial and rewarded ad and the secondary network's
// interstitial can be requested, shown, hidden or destroyed. Every size is worked out again from
// the screen's width W and height H on each GUI pass: buttons 0.35 W by 0.15 H in two columns at
// 0.1 W and 0.55 W, rows from 0.05 H in steps of 0.175 H, the font W × 0.035. It keeps no state.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "engine/core.h"
#include "engine/gui.h"

namespace eyrie::game {

class AdsPluginScript;

class DemoScene : public Component {
  public:
    // Asks the ad service for a medium rectangle at the bottom-left corner; no button of the grid
    // calls it.
    void ShowRectangleAd();

    void onGui() override;

    // The grid for a screen of this size, in drawing order.
    struct GridButton {
        GuiRect rect;
        std::string_view caption;
        void (AdsPluginScript::*operation)();
    };
    static std::array<GridButton, 9> Layout(const Vec2& screen);
    static int FontSize(const Vec2& screen);

    static void reflect(Reflector<DemoScene>& r);
};

}  // namespace eyrie::game
