// The native ad panel in the main menu's exit dialog: its requests on each activation, the ads it
// puts on the panel, its failures, and the clicks on the parts it registers.
#include "game/ads/NativeAdsScript.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "game/frontend/MainMenuScript.h"
#include "game/services/MedaitionSetting.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {
namespace {

using game::NativeAdsScript;

constexpr const char* kDialog = "Canvas/Exit Dialogue";
constexpr const char* kPanel = "Canvas/Exit Dialogue/Card/Native Ad Panel";
// Matched against the engine log by count, so it has to follow the logged text character for
// character. If the two drifted apart, the tests expecting 0 of these lines would pass without
// checking anything.
constexpr const char* kLoaded = "****************Native Ad  ----   loaded***********";

class NativePanel : public GameplayRun {
  protected:
    // Borrowed from the engine and never deleted here; null until SetUp has run.
    AdPlatform* ads = nullptr;

    void SetUp() override {
        GameplayRun::SetUp();
        ads = AdPlatform::of(engine);
    }
    // Leaves a test with no start-up ads pending and an empty log, so a later deliverPending()
    // answers what the panel asked for and log counts begin at zero. The request records are not
    // cleared, only the log.
    void open() {
        start("MainMenu");
        engine.frame();
        ads->deliverPending();  // the menu's own start-up ads
        engine.log().clear();
    }
    // Returns copies in the order the requests were made, counted since the engine started rather
    // than since the last call: 2 after the first activation, 3 after the second. Tests therefore
    // compare running totals.
    std::vector<AdRequestRecord> nativeRequests() const {
        std::vector<AdRequestRecord> out;
        for (const AdRequestRecord& r : ads->primary().requests())
            if (r.kind == "native")
                out.push_back(r);
        return out;
    }
    // Looks the panel up afresh on each call and dereferences it unchecked, so call it only while
    // the main menu scene is loaded. DroppedReply leaves that scene and must not use it
    // afterwards.
    NativeAdsScript& panel() { return *at(kPanel).get<NativeAdsScript>(); }
    std::string label(const char* part) { return text(std::string(kPanel) + "/" + part); }
    float alpha() { return at(kPanel).get<UiGroup>()->alpha; }
    // Switches the dialog object directly, without the menu's Exitbtn(). The panel sits below the
    // dialog, so off and then on gives it a new activation.
    void showDialog(bool on) { at(kDialog).setActive(on); }
};

TEST_F(NativePanel, TheFirstActivationAsksTwiceAndEachArrivalFillsThePanelAgain) {
    open();
    EXPECT_TRUE(nativeRequests().empty()) << "the panel asks only once its dialog is first shown";
    EXPECT_EQ(alpha(), 0) << "the panel starts transparent";
    showDialog(true);
    const auto requests = nativeRequests();
    // Has to stop the test on a wrong count, because the next check indexes both elements.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].objectId, requests[1].objectId) << "a new loader for each request";
    for (const AdRequestRecord& r : requests) {
        EXPECT_EQ(r.unitId, game::MedaitionSetting::vornaNativeAdId());
        EXPECT_TRUE(r.unifiedNative);
        EXPECT_EQ(r.request.testDevices, std::vector<std::string>{game::MedaitionSetting::testAdDeviceId()});
    }

    engine.log().clear();
    ads->deliverPending();
    EXPECT_EQ(engine.log().count(kLoaded), 2);
    ASSERT_TRUE(panel().shownAd());
    const NativeAd& ad = *panel().shownAd();
    EXPECT_FALSE(panel().waitingToShow());
    EXPECT_EQ(label("Headline"), ad.headline()) << "the second ad replaced the first";
    EXPECT_EQ(label("Advertiser"), ad.advertiser());
    EXPECT_EQ(label("Store"), ad.store());
    EXPECT_EQ(label("Body"), ad.body());
    // Matching the label to the shown ad would also hold if the first ad had stayed. Differing
    // from creative 0 is what shows that the later arrival won.
    EXPECT_TRUE(ad.headline() != nativeTestCreative(0).headline);
    EXPECT_TRUE(shown(std::string(kPanel) + "/Icon"));
    EXPECT_EQ(at(std::string(kPanel) + "/Icon").get<TextureImage>()->runtimeTexture(), ad.iconTexture());
    EXPECT_EQ(at(std::string(kPanel) + "/Ad Choices").get<TextureImage>()->runtimeTexture(),
              ad.adChoicesLogoTexture());
    EXPECT_EQ(alpha(), 1);

    // Registered in order; the advertiser and store labels are not.
    std::vector<std::pair<NativeAdPart, std::string>> registered;
    // Flattened to part and entity name so that one comparison covers the order, the pairing and
    // the absence of extra registrations.
    for (const auto& r : ad.registrations())
        registered.emplace_back(r.part, r.entity->name());
    EXPECT_EQ(registered,
              (std::vector<std::pair<NativeAdPart, std::string>>{{NativeAdPart::Icon, "Icon"},
                                                                 {NativeAdPart::AdChoicesLogo, "Ad Choices"},
                                                                 {NativeAdPart::Headline, "Headline"},
                                                                 {NativeAdPart::Body, "Body"}}));
}

TEST_F(NativePanel, EachLaterActivationAsksOnceAndItsAdReplacesTheOld) {
    open();
    showDialog(true);
    ads->deliverPending();
    // A copy of the text, since the label itself changes when the next ad arrives.
    const std::string before = label("Headline");
    showDialog(false);
    showDialog(true);
    EXPECT_EQ(nativeRequests().size(), 3u);
    EXPECT_EQ(label("Headline"), before) << "the old ad stays until the new one arrives";
    ads->deliverPending();
    EXPECT_NE(label("Headline"), before);
    EXPECT_EQ(label("Headline"), panel().shownAd()->headline());
}

TEST_F(NativePanel, AnAdArrivingWhileThePanelIsHiddenStillFillsItAndMakesItOpaque) {
    open();
    showDialog(true);
    showDialog(false);
    ads->deliverPending();
    EXPECT_FALSE(shown(kPanel));
    EXPECT_EQ(alpha(), 1);
    EXPECT_EQ(label("Headline"), panel().shownAd()->headline());
}

TEST_F(NativePanel, AFailureLogsOneLineAndLeavesThePanelAsItWas) {
    open();
    // The failure mode stays set, so one delivery fails both requests of the first activation,
    // which gives the two log lines below.
    ads->setFail("No fill");
    showDialog(true);
    ads->deliverPending();
    EXPECT_EQ(engine.log().count("Native ad failed to load: No fill"), 2) << "one line for each request";
    EXPECT_EQ(engine.log().count(kLoaded), 0);
    EXPECT_EQ(label("Headline"), "");
    EXPECT_FALSE(shown(std::string(kPanel) + "/Icon"));
    EXPECT_EQ(alpha(), 0);
    // A retry would show up here as a third request; the total staying at 2 rules it out.
    ads->deliverPending();
    EXPECT_EQ(nativeRequests().size(), 2u) << "no retry until the next activation";
}

TEST_F(NativePanel, AdsRemovedStillShowNativeAdsAndNoConfigurationIsInstalled) {
    // Stored before open() so that the menu already starts with ads removed.
    store().setInt(game::ProgressKeys::RemoveAds, 1);
    open();
    // Taken after the menu has started, so whatever was installed by then is in the baseline and
    // only the panel's own effect is measured.
    const int installs = ads->primary().configurationInstalls();
    showDialog(true);
    EXPECT_EQ(nativeRequests().size(), 2u);
    EXPECT_EQ(ads->primary().configurationInstalls(), installs)
        << "the panel builds its own request and installs no configuration";
    ads->deliverPending();
    EXPECT_EQ(engine.log().count(kLoaded), 2);
    EXPECT_EQ(alpha(), 1);
}

TEST_F(NativePanel, TouchesOnRegisteredPartsAreTheAdsClicksAndTheStoreIsNot) {
    open();
    showDialog(true);
    ads->deliverPending();
    engine.runFrames(30);  // the dialog's pop-in has finished and the panel is laid out
    const Vec2 screen = engine.screenSize();
    // Screen rectangles count y from the bottom, so y is flipped. On a screen 1000 high, a part
    // with min.y 100 and height 200 has its centre at 200, which becomes 800 from the top; x stays
    // as it is.
    const auto centreOf = [&](const std::string& part) {
        const Rect2D r = at(std::string(kPanel) + "/" + part).get<UiRect>()->screenRect();
        const Vec2 c = r.min + r.size * 0.5f;
        return Vec2{c.x, screen.y - c.y};  // the platform takes pixels from the top-left
    };
    EXPECT_TRUE(ads->pointerPressed(centreOf("Headline"), screen));
    EXPECT_TRUE(ads->pointerPressed(centreOf("Icon"), screen));
    EXPECT_FALSE(ads->pointerPressed(centreOf("Store"), screen));
    EXPECT_FALSE(ads->pointerPressed(centreOf("Advertiser"), screen));
    EXPECT_EQ(panel().shownAd()->clicks(),
              (std::vector<NativeAdPart>{NativeAdPart::Headline, NativeAdPart::Icon}));
    EXPECT_EQ(engine.log().count("clicked on its headline"), 1);
    std::string whyNot;
    EXPECT_FALSE(ads->clickNativeAd(at(std::string(kPanel) + "/Store"), &whyNot));
    EXPECT_EQ(whyNot, "\"Store\" is not registered with a native ad");
    // The dialog closed, its parts take no touches.
    showDialog(false);
    EXPECT_FALSE(ads->pointerPressed(centreOf("Headline"), screen));
}

// The dialog opened and the scene left before the network answered: the replies find no panel. They
// are dropped, and the log says what was dropped.
struct DroppedCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool fills;
    const char* line;
};

// googletest finds this by the argument's type; without it a failing case would be printed as raw
// bytes.
void PrintTo(const DroppedCase& c, std::ostream* out) {
    *out << c.name;
}

class DroppedReply : public NativePanel, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(DroppedReply, IsLoggedWhenItsPanelHasGoneWithItsScene) {
    open();
    showDialog(true);
    ASSERT_EQ(nativeRequests().size(), 2u);
    // The mode is set after the requests were made and still applies, because the outcome is
    // chosen at delivery.
    if (!GetParam().fills)
        ads->setFail("No fill");
    start("GamePlay");
    // Cleared after the scene change, so the counts below cover the delivery alone.
    engine.log().clear();
    ads->deliverPending();
    EXPECT_EQ(engine.log().count(GetParam().line), 2);
    EXPECT_EQ(engine.log().count(kLoaded), 0);
    EXPECT_EQ(engine.log().count("Native ad failed to load"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    NativePanel, DroppedReply,
    ::testing::Values(DroppedCase{"Ad", true, "arrived after its panel had gone"},
                      DroppedCase{"Failure", false,
                                  "Native ad failure dropped: No fill (its panel had gone)"}),
    [](const ::testing::TestParamInfo<DroppedCase>& info) { return std::string(info.param.name); });

// A failed load is not asked again while the dialog stays up, however often it is shown again; the
// next time the dialog opens (its panel is activated anew) it asks again, and the ad fills the panel.
TEST_F(NativePanel, AFailedLoadIsAskedAgainWhenTheDialogOpensAnewNotWhileItStaysUp) {
    open();
    auto& menu = *at("MMenuScript").get<game::MainMenuScript>();
    ads->setFail("No fill");
    menu.Exitbtn();
    EXPECT_EQ(nativeRequests().size(), 2u) << "the first showing asks twice, no more";
    // Requests in flight fall back to 0 on failures as well as on arrivals.
    EXPECT_EQ(panel().requestsInFlight(), 2);
    ads->deliverPending();
    EXPECT_EQ(panel().requestsInFlight(), 0);
    EXPECT_EQ(alpha(), 0);

    engine.input().feedKey("Escape", true);  // the back key again, held: the dialog is shown again
    engine.runFrames(5);
    engine.input().feedKey("Escape", false);
    engine.frame();
    menu.Exitbtn();
    EXPECT_EQ(nativeRequests().size(), 2u) << "a failure waits for the panel's next activation";

    showDialog(false);  // the dialog is closed and opened again
    showDialog(true);
    EXPECT_EQ(nativeRequests().size(), 3u);
    // The third request was made while failure was still set; switching before the delivery is
    // enough for it to fill.
    ads->setFill();
    ads->deliverPending();
    // The log was not cleared since open(), so 1 also confirms that the two failed requests logged
    // no load.
    EXPECT_EQ(engine.log().count(kLoaded), 1);
    EXPECT_EQ(alpha(), 1);
    menu.Exitbtn();
    EXPECT_EQ(nativeRequests().size(), 3u) << "the panel has its ad";
}

}  // namespace
}  // namespace eyrie::testing
