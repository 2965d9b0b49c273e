/*
 * Draws the panel and handles its clicks in one loop. onGui takes the current screen size, sets
 * the font of the shared button skin, then walks the table from Layout and calls the pressed
 * entry's member pointer on the ad service. ShowRectangleAd stays outside that table and is
 * exposed by name through reflect.
 */
#include "game/ads/DemoScene.h"

#include "game/services/AdsPluginScript.h"

namespace eyrie::game {

int DemoScene::FontSize(const Vec2& screen) {
    // The cast drops the fraction: a width of 1920 gives 67.2, so size 67.
    return static_cast<int>(screen.x * 0.035f);
}

// The array size must match the entries: a missing one would leave a null operation for onGui to
// call.
std::array<DemoScene::GridButton, 9> DemoScene::Layout(const Vec2& screen) {
    const float w = screen.x, h = screen.y;
    const float width = w * 0.35f, height = h * 0.15f;
    const float left = w * 0.1f, right = w * 0.55f;
    // On a 1920 by 1080 screen, row 0.225 starts at y = 243.
    const auto at = [&](float x, float row) { return GuiRect{x, h * row, width, height}; };
    return {{
        {at(left, 0.05f), "Request\nBanner", &AdsPluginScript::RequestBannerTopLeft},
        {at(left, 0.225f), "Hide\nBanner", &AdsPluginScript::HideBanner},
        {at(left, 0.4f), "Request\nInterstitial", &AdsPluginScript::RequestInterstitial},
        {at(left, 0.575f), "Show\nInterstitial", &AdsPluginScript::ShowInterstitial},
        {at(left, 0.75f), "Destroy\nInterstitial", &AdsPluginScript::DestroyInterstitial},
        {at(right, 0.05f), "Request\nRewarded Ad", &AdsPluginScript::CreateAndLoadRewardedAd},
        {at(right, 0.225f), "Show\nRewarded Ad", &AdsPluginScript::ShowRewardedAd},
        {at(right, 0.4f), "Request\nDriftcove", &AdsPluginScript::RequestDriftcove},
        {at(right, 0.575f), "Show\nDriftCove", &AdsPluginScript::ShowDriftCove},
    }};
}

void DemoScene::onGui() {
    const Vec2 screen = engine().screenSize();
    gui::skin().button.fontSize = FontSize(screen);
    for (const GridButton& button : Layout(screen)) {
        if (gui::button(button.rect, button.caption)) {
            // Without a service instance the press does nothing.
            if (AdsPluginScript* ads = AdsPluginScript::Instance())
                (ads->*button.operation)();
        }
    }
}

void DemoScene::ShowRectangleAd() {
    if (AdsPluginScript* ads = AdsPluginScript::Instance())
        ads->RequestRectangle(AdPosition::BottomLeft);
}

void DemoScene::reflect(Reflector<DemoScene>& r) {
    r.method("ShowRectangleAd", &DemoScene::ShowRectangleAd);
}

}  // namespace eyrie::game
