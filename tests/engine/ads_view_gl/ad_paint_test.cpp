// The simulated ads drawn for real by Renderer::drawFrame, as the run's overlay layer, at 1280 x 720: banners
// over the scene, the full-screen ads and the toast, read back from an off-screen framebuffer. Each picture
// is also written next to the build (ad-paint-*.png) to look at.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/ads_view.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/renderer.h"
#include "engine/ui.h"
#include "tests/support/gl_fixture.h"

namespace eyrie::testing {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr Vec2 kScreen{kW, kH};
constexpr int kScene[3] = {51, 128, 77};  // the camera's clear colour: what the world shows here

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A 1280 x 720 colour and depth target bound while it lives; the picture is read back top row first.
class Target {
  public:
    Target() {
        complete_ = target_.resize(kW, kH);
        target_.bind();
    }
    ~Target() { OffscreenTarget::unbind(); }
    bool complete() const { return complete_; }

    void readBack() { ASSERT_TRUE(target_.read(rgba_)); }
    // From the top-left, after readBack.
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &rgba_[(std::size_t(y) * kW + std::size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixels of `rect` (cut to the screen) for which `match` holds.
    int count(const PixelRect& rect, const std::function<bool(Rgba)>& match) const {
        int n = 0;
        const int x0 = std::max(0, int(rect.min.x)), x1 = std::min(kW, int(rect.min.x + rect.size.x));
        const int y0 = std::max(0, int(rect.min.y)), y1 = std::min(kH, int(rect.min.y + rect.size.y));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += match(at(x, y)) ? 1 : 0;
        }
        return n;
    }
    void write(const std::string& name) const {
        const std::string path = std::string(EYRIE_BINARY_DIR) + "/ad-paint-" + name + ".png";
        ASSERT_NE(stbi_write_png(path.c_str(), kW, kH, 4, rgba_.data(), kW * 4), 0) << path;
        std::printf("wrote %s\n", path.c_str());
    }

  private:
    OffscreenTarget target_;
    bool complete_ = false;
    std::vector<std::uint8_t> rgba_;
};

bool near(Rgba p, int r, int g, int b, int tolerance = 4) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}
bool isScene(Rgba p) {
    return near(p, kScene[0], kScene[1], kScene[2]);
}
bool isAdColour(Rgba p) {
    return near(p, 255, 199, 41);
}
bool anything(Rgba) {
    return true;
}
bool isWhite(Rgba p) {
    return p.r > 220 && p.g > 220 && p.b > 220;
}

PixelRect grown(const PixelRect& rect, float by) {
    return {rect.min - Vec2(by), rect.size + Vec2(2 * by)};
}

class AdPaintTest : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        engine = std::make_unique<Engine>(EngineSettings{.echoLog = false});
        engine->registerScene("World", [](Engine&, auto&, auto&) { return true; });
        engine->loadSceneNow("World");
        engine->setScreenSize(kScreen);
        Entity& camera = engine->createEntity("Camera");
        camera.add<Camera>().clearColour = {kScene[0] / 255.f, kScene[1] / 255.f, kScene[2] / 255.f, 1};
        renderer = std::make_unique<Renderer>();
        target = std::make_unique<Target>();
        ASSERT_TRUE(target->complete());
    }
    void TearDown() override {
        target.reset();
        renderer.reset();  // its GL objects go while the context is still there
        engine.reset();
        GlFixture::TearDown();
    }

    AdPlatform& installHeld() {
        showAdsOnScreen(*engine);
        return installAds(*engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
    }
    void draw() {
        renderer->drawFrame(*engine, kW, kH, 1.0 / 60, {});
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        target->readBack();
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Target> target;
};

TEST_F(AdPaintTest, WithoutAnAdPlatformTheSceneIsAllThereIs) {
    draw();
    EXPECT_EQ(target->count({{0, 0}, kScreen}, isScene), kW * kH);
}

TEST_F(AdPaintTest, BannersShowInTheAdColourExactlyWhereTheyWereLaidOut) {
    AdPlatform& ads = installHeld();
    auto top = ads.primary().createBanner("unit-top", AdSize::Banner, AdPosition::Top);
    auto corner = ads.primary().createBanner("unit-corner", AdSize::MediumRectangle, AdPosition::BottomRight);
    top->loadAd({});
    corner->loadAd({});
    ads.deliverPending();
    ASSERT_EQ(ads.banners().size(), 2u);
    draw();
    target->write("banners");

    for (const PixelRect& rect : {adRect(AdSize::Banner, AdPosition::Top, kScreen),
                                  adRect(AdSize::MediumRectangle, AdPosition::BottomRight, kScreen)}) {
        SCOPED_TRACE(rect.min.x);
        const int area = int(rect.size.x * rect.size.y);
        // Mostly the ad colour, the rest its icon, border and text; none of the scene shows through.
        EXPECT_GT(target->count(rect, isAdColour), area / 2);
        EXPECT_EQ(target->count(grown(rect, -3), isScene), 0);
        // Just outside it (within the screen) the scene is untouched.
        const PixelRect ring = grown(rect, 3);
        EXPECT_EQ(target->count(ring, isScene) - target->count(rect, isScene),
                  target->count(ring, anything) - target->count(rect, anything));
    }
    // Everywhere else is the scene.
    EXPECT_TRUE(isScene(target->at(640, 360)));
    EXPECT_TRUE(isScene(target->at(10, 710)));

    top->hide();
    draw();
    EXPECT_EQ(target->count(adRect(AdSize::Banner, AdPosition::Top, kScreen), isScene), 320 * 50);
}

// The close button's centre, where the X's strokes cross.
Rgba closeButtonCentre(const Target& target) {
    const PixelRect button = fullScreenAdLayout(kScreen).closeButton;
    return target.at(int(button.min.x + button.size.x / 2), int(button.min.y + button.size.y / 2));
}

TEST_F(AdPaintTest, AnInterstitialCoversTheScreenAndCanBeClosedAtOnce) {
    AdPlatform& ads = installHeld();
    auto banner = ads.primary().createBanner("unit-top", AdSize::SmartBanner, AdPosition::Top);
    banner->loadAd({});
    auto interstitial = ads.primary().createInterstitial("test-unit/interstitial");
    interstitial->loadAd({});
    ads.deliverPending();
    interstitial->show();
    ads.deliverPending();
    ASSERT_NE(ads.fullScreenAd(), nullptr);
    draw();
    target->write("interstitial");

    // Opaque over everything, the banner included.
    EXPECT_EQ(target->count({{0, 0}, kScreen}, isScene), 0);
    EXPECT_EQ(target->count(adRect(AdSize::SmartBanner, AdPosition::Top, kScreen), isAdColour), 0);
    EXPECT_GT(target->count(fullScreenAdLayout(kScreen).body, isAdColour), kW * kH / 5);  // the card
    EXPECT_TRUE(isWhite(closeButtonCentre(*target)));

    ads.closeShown();
    draw();
    EXPECT_GT(target->count({{0, 0}, kScreen}, isScene), kW * kH * 9 / 10);
}

TEST_F(AdPaintTest, ARewardedAdShowsItsCountdownAndItsCloseButtonOnlyAfterTheReward) {
    AdPlatform& ads = installHeld();
    auto rewarded = ads.primary().createRewarded("test-unit/rewarded");
    rewarded->loadAd({});
    ads.deliverPending();
    rewarded->show();
    ads.deliverPending();
    ASSERT_NE(ads.fullScreenAd(), nullptr);
    ASSERT_FALSE(ads.fullScreenAd()->closable);
    draw();
    target->write("rewarded");
    EXPECT_EQ(target->count({{0, 0}, kScreen}, isScene), 0);
    const PixelRect button = fullScreenAdLayout(kScreen).closeButton;
    EXPECT_EQ(target->count(button, isWhite), 0);
    // The countdown's pill in the top-left corner carries white text.
    EXPECT_GT(target->count({{16, 16}, {200, 48}}, isWhite), 50);

    ASSERT_TRUE(ads.rewardShown(1, "coins"));
    ASSERT_TRUE(ads.fullScreenAd()->closable);
    draw();
    target->write("rewarded-earned");
    EXPECT_TRUE(isWhite(closeButtonCentre(*target)));
}

TEST_F(AdPaintTest, TheToastIsADarkBoxNearTheBottomWithWhiteText) {
    AdPlatform& ads = installHeld();
    ads.toast()->showLongToast("Progress saved");
    engine->runFrames(30);  // past its fade-in
    ASSERT_NE(ads.toast()->current(), nullptr);
    ASSERT_FLOAT_EQ(ads.toast()->current()->alpha, 1);
    draw();
    target->write("toast");
    // Its bottom padding, just above 12 % of the height from the bottom, in the middle.
    const Rgba padding = target->at(kW / 2, int(kH * 0.88f) - 4);
    EXPECT_LT(padding.r + padding.g + padding.b, 3 * 60);
    const PixelRect strip{{kW / 2 - 150, kH * 0.88f - 60}, {300, 60}};
    EXPECT_GT(target->count(strip, isWhite), 80);  // the text
    EXPECT_TRUE(isScene(target->at(kW / 2, kH - 20)));
    EXPECT_TRUE(isScene(target->at(kW / 2, kH / 2)));
}

TEST_F(AdPaintTest, TheSecondaryNetworksRewardedVideoCoversASmartBanner) {
    AdPlatform& ads = installHeld();
    auto banner = ads.primary().createBanner("unit-smart", AdSize::SmartBanner, AdPosition::Bottom);
    banner->loadAd({});
    ads.deliverPending();  // the secondary network starts itself, the banner loads
    draw();
    target->write("smart-banner");
    const PixelRect rect = adRect(AdSize::SmartBanner, AdPosition::Bottom, kScreen);
    EXPECT_GT(target->count(rect, isAdColour), int(rect.size.x * rect.size.y) / 2);

    ads.secondary().cacheRewardedVideo("Default");
    ads.deliverPending();
    ads.secondary().showRewardedVideo("Default");
    ads.deliverPending();
    ASSERT_NE(ads.fullScreenAd(), nullptr);
    draw();
    target->write("secondary-rewarded");
    EXPECT_EQ(target->count({{0, 0}, kScreen}, isScene), 0);
    EXPECT_EQ(target->count(rect, isAdColour), 0);
    EXPECT_EQ(target->count(fullScreenAdLayout(kScreen).closeButton, isWhite), 0);
}

}  // namespace
}  // namespace eyrie::testing
