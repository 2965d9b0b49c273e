/*
 * Connects the ad platform to a run's drawing and input. The overlay gathers the ads in prepare
 * and paints that copy later, while the pointer filter looks the platform up again on each call.
 */
#include "engine/ads_view/ad_screen.h"

namespace eyrie {

namespace {
// The address is the slot's key; the value is not read.
const char kShownKey = 0;
}

void AdOverlay::prepare(Engine& engine, Vec2 screen, FontCache& fonts) {
    content_ = gatherAds(engine, screen);
    fonts_ = &fonts;
    AdPainter(fonts, UiPainter(fonts)).wantFonts(content_);
}

void AdOverlay::paint(ImDrawList& list, const UiPainter& painter) {
    // Until the first prepare there is no font cache to draw with.
    if (fonts_)
        AdPainter(*fonts_, painter).paint(list, content_);
}

bool AdPointerFilter::pointerPressed(Vec2 point, Vec2 screen) {
    AdPlatform* ads = AdPlatform::of(engine_);
    return ads && ads->pointerPressed(point, screen);
}

bool AdPointerFilter::coversScreen() const {
    const AdPlatform* ads = AdPlatform::of(engine_);
    return ads && ads->coversScreen();
}

void AdPointerFilter::backPressed() {
    if (AdPlatform* ads = AdPlatform::of(engine_))
        ads->backPressed();
}

void showAdsOnScreen(Engine& engine) {
    bool& shown = engine.runSlot<bool>(&kShownKey, false);
    if (shown)
        return;
    shown = true;
    OverlayLayers::of(engine).add(std::make_unique<AdOverlay>());
    PointerFilters::of(engine).add(std::make_unique<AdPointerFilter>(engine));
}

}  // namespace eyrie
