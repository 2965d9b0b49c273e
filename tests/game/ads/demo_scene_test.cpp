// The ad test panel: its grid at any screen size, laid out again on every GUI pass, and each button
// acting through the ad service under its rules.
#include "game/ads/DemoScene.h"

#include "game/services/AdsPluginScript.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {
namespace {

using game::DemoScene;

// Drives the ad test panel through real GUI passes: a test sets the screen size or scripts a
// press, runs a frame, and then reads the drawn buttons, the ad service's state or the platform's
// recorded requests. Requests stay pending until deliverPending is called, so a test decides when
// an ad arrives or fails. The captions stand in drawing order, five for the left column and then
// four for the right, and the grid test relies on that order.
const char* const kCaptions[] = {"Request\nBanner",    "Hide\nBanner",          "Request\nInterstitial",
                                 "Show\nInterstitial", "Destroy\nInterstitial", "Request\nRewarded Ad",
                                 "Show\nRewarded Ad",  "Request\nDriftcove",    "Show\nDriftCove"};

class AdTestPanel : public GameplayRun {
  protected:
    AdPlatform* ads = nullptr;
    GuiSystem* gui = nullptr;

    // Ends with one frame and a delivery, so a GUI pass has run and requests made at start-up are
    // answered before a test begins.
    void SetUp() override {
        GameplayRun::SetUp();
        ads = AdPlatform::of(engine);
        gui = GuiSystem::of(engine);
        start("AdTest");
        engine.frame();
        ads->deliverPending();
    }
    // Dereferences the instance unchecked, so the service must exist by the time a test calls
    // this.
    game::AdsPluginScript& service() { return *game::AdsPluginScript::Instance(); }
    // Presses a button by its caption in the next GUI pass.
    void press(const char* caption) {
        gui->pressByCaption(caption);
        engine.frame();
        // An ASSERT in a helper leaves just the helper: a press that did not land marks the test
        // failed, but the test body runs on.
        ASSERT_EQ(gui->lastScriptedPress(), GuiSystem::ScriptedPress::Pressed) << caption;
    }
    // Counts the whole history, start-up requests included, so a test that needs the effect of one
    // press compares with a count taken before it.
    std::size_t requests(const std::string& kind) const {
        std::size_t n = 0;
        for (const auto& r : ads->primary().requests())
            n += r.kind == kind;
        return n;
    }
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x 10 and one starting there are apart.
bool overlap(const GuiRect& a, const GuiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(AdTestPanel, TheGridFollowsTheScreenOnEveryPass) {
    struct Size {
        float w, h;
        int font;
    };
    // 1080 wide: 37.8 truncated; the others as the same rule gives them.
    for (const Size& s :
         {Size{1080, 1920, 37}, Size{1920, 1080, 67}, Size{1280, 720, 44}, Size{2560, 1080, 89}}) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
        engine.setScreenSize({s.w, s.h});
        engine.frame();  // the very next pass lays the grid out for the new size
        const std::vector<GuiButton>& drawn = gui->lastPass();
        // Stops the test on a wrong count, because the loop below indexes kCaptions by the drawn
        // buttons.
        ASSERT_EQ(drawn.size(), 9u);
        // The font is 0.035 of the width, cut to a whole number: 2560 gives 89.6 and so 89. The
        // skin and the drawn buttons must agree on it.
        EXPECT_EQ(gui->skin().button.fontSize, s.font);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const GuiButton& b = drawn[i];
            EXPECT_EQ(b.caption, kCaptions[i]);
            EXPECT_EQ(b.fontSize, s.font);
            EXPECT_FLOAT_EQ(b.rect.width, 0.35f * s.w);
            EXPECT_FLOAT_EQ(b.rect.height, 0.15f * s.h);
            const bool left = i < 5;
            EXPECT_FLOAT_EQ(b.rect.x, (left ? 0.1f : 0.55f) * s.w);
            const std::size_t row = left ? i : i - 5;
            // A row is 0.15 of the height plus a gap of 0.025, hence the step of 0.175. The fifth
            // row starts at 0.75 and ends at 0.9. The tolerance is a thousandth of the height,
            // about one pixel at 1080.
            EXPECT_NEAR(b.rect.y, (0.05f + 0.175f * static_cast<float>(row)) * s.h, 1e-3f * s.h);
            if (!left) {
                EXPECT_FLOAT_EQ(b.rect.x + b.rect.width, 0.9f * s.w) << "the right margin is 0.1 W";
            }
            // Comparing with the earlier buttons alone still covers each pair once.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(b.rect, drawn[j].rect)) << b.caption << " / " << drawn[j].caption;
        }
    }
}

TEST_F(AdTestPanel, NothingElseInTheSceneCoversTheGrid) {
    for (const Vec2& screen : {Vec2{1920, 1080}, Vec2{1280, 720}, Vec2{1080, 1920}}) {
        engine.setScreenSize(screen);
        engine.frame();
        for (const UiDrawItem& item : UiSystem::of(engine)->drawList()) {
            const Rect2D r = item.screenRect;  // from the bottom-left
            // GUI rectangles count y down from the top, so the item's upper edge becomes its y. On
            // a screen 1080 high, an item from 100 to 150 above the bottom gets y 930 and height
            // 50.
            const GuiRect drawnAt{r.min.x, screen.y - r.max().y, r.size.x, r.size.y};
            for (const GuiButton& b : gui->lastPass())
                EXPECT_FALSE(overlap(drawnAt, b.rect)) << item.entity->name() << " covers " << b.caption;
        }
    }
}

TEST_F(AdTestPanel, EachButtonCallsItsOperation) {
    press("Hide\nBanner");  // before any banner: nothing to hide, nothing asked for
    EXPECT_EQ(requests("banner"), 0u);
    press("Request\nBanner");
    ASSERT_TRUE(service().banner());
    EXPECT_EQ(service().banner()->position(), AdPosition::TopLeft);
    ads->deliverPending();
    press("Hide\nBanner");
    EXPECT_TRUE(service().banner()->hidden());

    press("Request\nInterstitial");
    ads->deliverPending();
    press("Show\nInterstitial");
    EXPECT_EQ(service().slotState(service().currentInterstitial()), "showing");
    // Closes the ad on screen and lets the resulting events through before the destroy button is
    // tried.
    ads->closeShown();
    ads->deliverPending();
    press("Destroy\nInterstitial");
    EXPECT_EQ(service().slotState(service().currentInterstitial()), "destroyed");

    // Taken as a baseline, since rewarded ads may already have been requested at start-up.
    const std::size_t rewarded = requests("rewarded");
    press("Request\nRewarded Ad");
    EXPECT_EQ(requests("rewarded"), rewarded + 1);
    ads->deliverPending();
    press("Show\nRewarded Ad");
    EXPECT_EQ(service().slotState(service().currentRewardedAd()), "showing");
    ads->closeShown();

    press("Request\nDriftcove");
    // The two captions spell the name differently, and a press has to use the caption as drawn.
    press("Show\nDriftCove");
    // Comparing the whole list also shows that nothing else had reached the secondary network
    // since the start.
    EXPECT_EQ(ads->secondary().calls(),
              (std::vector<std::string>{"cache interstitial Default", "show interstitial Default"}));
}

TEST_F(AdTestPanel, WithAdsRemovedTheFourSilencedButtonsDoNothingAndTheFiveOthersAct) {
    // An interstitial is made ready before ads are removed. Without it, a show button that did
    // nothing could not be told from one that had no ad to show.
    press("Request\nInterstitial");
    ads->deliverPending();
    store().setInt(game::ProgressKeys::RemoveAds, 1);
    const std::size_t before = ads->primary().requests().size();
    const std::size_t rewarded = requests("rewarded");
    // The silenced show button must not even reach the readiness check, so this count has to stay
    // the same.
    const int notReady = engine.log().count("Interstitial is not ready yet");
    for (const char* silenced :
         {"Request\nBanner", "Request\nInterstitial", "Show\nInterstitial", "Request\nDriftcove"})
        press(silenced);
    EXPECT_EQ(ads->primary().requests().size(), before);
    EXPECT_FALSE(service().banner());
    EXPECT_EQ(service().slotState(service().currentInterstitial()), "ready") << "not shown, not replaced";
    EXPECT_EQ(engine.log().count("Interstitial is not ready yet"), notReady);
    EXPECT_TRUE(ads->secondary().calls().empty());

    press("Destroy\nInterstitial");
    EXPECT_EQ(service().slotState(service().currentInterstitial()), "destroyed");
    press("Request\nRewarded Ad");
    EXPECT_EQ(requests("rewarded"), rewarded + 1);
    // With the request failed there is no ad to show, so the not-ready line below proves that the
    // show button still reached the service.
    ads->setFail("No fill");
    ads->deliverPending();
    press("Show\nRewarded Ad");
    EXPECT_EQ(engine.log().count("Rewarded ad is not ready yet"), 1);
    press("Show\nDriftCove");
    // There is no cache call before the show, because the request button was silenced above.
    EXPECT_EQ(ads->secondary().calls(), std::vector<std::string>{"show interstitial Default"});
    press("Hide\nBanner");  // acts, though there is no banner to hide
}

TEST_F(AdTestPanel, ShowRectangleAdAsksForTheRectangleAtTheBottomLeft) {
    // Called directly, as none of the nine buttons asks for the rectangle.
    at("DemoScene").get<DemoScene>()->ShowRectangleAd();
    ASSERT_TRUE(service().rectangle());
    EXPECT_EQ(service().rectangle()->position(), AdPosition::BottomLeft);
    EXPECT_EQ(service().rectangle()->size(), AdSize::MediumRectangle);
}

}  // namespace
}  // namespace eyrie::testing
