// The primary network: start-up, request records, banners, interstitials, rewarded and native ads.
#include "tests/engine/ads/ads_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using PrimaryAds = AdsTest;

// Takes the simulated primary network from start-up through loading, showing and closing each kind
// of ad. Calls such as show, hide and close change an ad's state at once, but the events they
// cause are queued, so the tests look at the state first, then deliver, then look at what the
// handlers saw. With held delivery the queue moves on deliverPending; the tests of the countdown
// and the patient viewer run frames instead. Each test must install the platform before it asks
// for the network, because the fixture's pointer to it starts out null.
struct AdapterCase {
    AdsMode mode;
    AdapterState state;
    std::string description;
};
// GoogleTest finds this through the parameter's namespace and prints the mode's name for a failing
// case; without it the report would show the struct's raw bytes.
void PrintTo(const AdapterCase& c, std::ostream* out) {
    *out << adsModeName(c.mode);
}

// AdsTest is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class PrimaryStartUp : public AdsTest, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(PrimaryStartUp, InitializeReportsTheModesAdaptersLater) {
    installHeld(GetParam().mode);
    std::vector<AdapterStatusMap> reports;
    primary().initialize([&](const AdapterStatusMap& m) { reports.push_back(m); });
    primary().initialize([&](const AdapterStatusMap& m) { reports.push_back(m); });
    // Start-up is finished by the delivery, not by the call: until then neither callback has run.
    EXPECT_FALSE(primary().initialized());
    ads->deliverPending();
    EXPECT_TRUE(primary().initialized());
    // An ASSERT, because the lines below index into the reports and must not run on a shorter
    // list.
    ASSERT_EQ(reports.size(), 2u);  // each call delivers
    ASSERT_EQ(reports[0].size(), 2u);
    EXPECT_EQ(reports[0][0].first, "vorna.MediationAdapter");
    EXPECT_EQ(reports[0][1].first, "DriftcoveAdapter");
    for (const auto& [name, status] : reports[0]) {
        EXPECT_EQ(status.state, GetParam().state) << name;
        EXPECT_EQ(status.description, GetParam().description) << name;
    }
}

// Fail mode still starts up with ready adapters; of the three modes only Offline changes the
// report.
INSTANTIATE_TEST_SUITE_P(Modes, PrimaryStartUp,
                         ::testing::Values(AdapterCase{AdsMode::Test, AdapterState::Ready, "Ready"},
                                           AdapterCase{AdsMode::Fail, AdapterState::Ready, "Ready"},
                                           AdapterCase{AdsMode::Offline, AdapterState::NotReady, "Timeout"}));

// The report is made up at delivery, not when initialize is called: adapters replaced between the
// two are the ones the callback receives.
TEST_F(PrimaryAds, AdaptersSetBeforeDeliveryAreTheOnesReported) {
    installHeld();
    AdapterStatusMap seen;
    primary().initialize([&](const AdapterStatusMap& m) { seen = m; });
    ads->setAdapters({{"Only", {AdapterState::NotReady, "Not ready", 0}}});
    ads->deliverPending();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "Only");
    EXPECT_EQ(seen[0].second.state, AdapterState::NotReady);
}

// A record takes the configuration in force when loadAd is called, and is there without any
// delivery. The banner loads before a configuration is set, the interstitial and native ad under
// the one tagged true, and the rewarded ad under the one tagged false.
TEST_F(PrimaryAds, EachLoadRecordsTheConfigurationOfItsMoment) {
    installHeld();
    auto banner = primary().createBanner("banner-unit", AdSize::Banner, AdPosition::Top);
    banner->loadAd(request);
    primary().setRequestConfiguration({true, {"device-1"}});
    primary().setRequestConfiguration({true, {"device-1"}});  // the same again is installed again
    // The ad's handle is a temporary that is gone after this statement; its record must still be
    // readable below.
    primary().createInterstitial("inter-unit")->loadAd({{"other"}});
    primary().createNativeAdLoader("native-unit")->loadAd(request);
    primary().setRequestConfiguration({false, {}});
    primary().createRewarded("reward-unit")->loadAd(request);

    // Two identical installs and the one that follows them make three.
    EXPECT_EQ(primary().configurationInstalls(), 3);
    const auto& records = primary().requests();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, "banner");
    EXPECT_EQ(records[0].unitId, "banner-unit");
    EXPECT_EQ(records[0].request.testDevices, std::vector<std::string>{"test-device"});
    // Never configured is told apart from configured as false, which record 3 holds, so the tag
    // has to stay an optional.
    EXPECT_FALSE(records[0].configuration.tagForChildDirectedTreatment.has_value());
    EXPECT_EQ(records[1].kind, "interstitial");
    EXPECT_EQ(records[1].request.testDevices, std::vector<std::string>{"other"});
    EXPECT_EQ(records[1].configuration.tagForChildDirectedTreatment, true);
    EXPECT_EQ(records[1].configuration.testDeviceIds, std::vector<std::string>{"device-1"});
    EXPECT_EQ(records[2].kind, "native");
    EXPECT_EQ(records[3].kind, "rewarded");
    EXPECT_EQ(records[3].configuration.tagForChildDirectedTreatment, false);
}

// ---------------------------------------------------------------- banners

TEST_F(PrimaryAds, ABannerIsOnScreenOnceLoadedUntilHiddenOrDestroyed) {
    installHeld();
    // The expected rectangle below is computed for this size, so the two must stay the same.
    engine.setScreenSize({1280, 720});
    auto banner = primary().createBanner("b", AdSize::Banner, AdPosition::Bottom);
    banner->loadAd(request);
    EXPECT_FALSE(banner->onScreen());
    EXPECT_TRUE(ads->banners().empty());
    ads->deliverPending();
    ASSERT_TRUE(banner->onScreen());
    auto shown = ads->banners();
    ASSERT_EQ(shown.size(), 1u);
    const PixelRect expected = adRect(AdSize::Banner, AdPosition::Bottom, {1280, 720});
    EXPECT_EQ(shown[0].rect.min, expected.min);
    EXPECT_EQ(shown[0].rect.size, expected.size);
    EXPECT_EQ(shown[0].unitId, "b");

    // Hiding keeps the loaded ad: show brings it back at once, with no new load and no delivery.
    banner->hide();
    EXPECT_TRUE(ads->banners().empty());
    banner->show();
    EXPECT_EQ(ads->banners().size(), 1u);

    // A refresh keeps it on screen while it loads, and when the new load fails.
    banner->loadAd(request);
    EXPECT_TRUE(banner->onScreen());
    ads->setFail("No fill");
    ads->deliverPending();
    EXPECT_TRUE(banner->onScreen());

    // Destroying is final, unlike hiding: the show that follows must not bring the banner back.
    banner->destroy();
    banner->show();
    EXPECT_FALSE(banner->onScreen());
    EXPECT_TRUE(ads->banners().empty());
}

TEST_F(PrimaryAds, BannersShowInCreatedOrderAndHiddenOnesShowOnceLoaded) {
    installHeld();
    auto rectangle = primary().createBanner("rect", AdSize::MediumRectangle, AdPosition::TopLeft);
    auto hiddenFirst = primary().createBanner("hidden", AdSize::SmartBanner, AdPosition::Top);
    auto failing = primary().createBanner("failing", AdSize::Banner, AdPosition::BottomRight);
    // Hiding before the load does not stick once show is called, so this banner appears as soon as
    // its load is delivered.
    hiddenFirst->hide();
    hiddenFirst->show();  // asked to show before it loaded
    rectangle->loadAd(request);
    hiddenFirst->loadAd(request);
    ads->deliverPending();
    // Set only after the first two banners have been delivered, so that the third alone fails. It
    // was never hidden, yet it must be missing from the list.
    ads->setFail("No fill");
    failing->loadAd(request);
    ads->deliverPending();
    EXPECT_EQ(failing->state(), AdState::Failed);
    const auto shown = ads->banners();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].unitId, "rect");
    EXPECT_EQ(shown[0].size, AdSize::MediumRectangle);
    EXPECT_EQ(shown[1].unitId, "hidden");
}

TEST_F(PrimaryAds, AClickOnABannerOpensLeavesAndClosesIt) {
    installHeld();
    const Vec2 screen{1280, 720};
    auto banner = primary().createBanner("b", AdSize::Banner, AdPosition::Top);
    std::vector<std::string> seen;
    banner->OnAdOpening.add([&](const AdObject&, const AdEventArgs&) { seen.push_back("opening"); });
    banner->OnAdLeavingApplication.add(
        [&](const AdObject&, const AdEventArgs&) { seen.push_back("leaving"); });
    banner->OnAdClosed.add([&](const AdObject&, const AdEventArgs&) { seen.push_back("closed"); });
    // The banner covers x from 480 to 800 and y from 0 to 50, so its centre is (640, 25).
    const Vec2 onBanner = centre(adRect(AdSize::Banner, AdPosition::Top, screen));
    EXPECT_FALSE(ads->pointerPressed(onBanner, screen));  // not loaded yet: nothing there
    banner->loadAd(request);
    ads->deliverPending();
    // The middle of the screen, (640, 360), is well below the banner: the press returns false
    // because no ad took it.
    EXPECT_FALSE(ads->pointerPressed({screen.x / 2, screen.y / 2}, screen));
    EXPECT_TRUE(ads->pointerPressed(onBanner, screen));
    // The press only queues the events; no handler runs inside pointerPressed. One delivery then
    // raises all three, in this order.
    EXPECT_TRUE(seen.empty());
    ads->deliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"opening", "leaving", "closed"}));
}

// ---------------------------------------------------------------- interstitials

enum class Way { Scenario, CloseButton, Back };
void PrintTo(Way way, std::ostream* out) {
    *out << (way == Way::Scenario ? "Scenario" : way == Way::CloseButton ? "CloseButton" : "Back");
}
// Runs the same life of an interstitial once for each way of closing it, so that all three leave
// the same state and raise the same single event.
class InterstitialLife : public AdsTest, public ::testing::WithParamInterface<Way> {};

TEST_P(InterstitialLife, ShowsOnlyWhenLoadedAndCloses) {
    const Way way = GetParam();
    installHeld();
    // Presses are aimed with a layout computed from this size, so it has to be the engine's own.
    const Vec2 screen = engine.screenSize();
    auto ad = primary().createInterstitial("inter");
    ad->show();  // not loaded: nothing
    EXPECT_FALSE(ads->coversScreen());
    ad->loadAd(request);
    ads->deliverPending();
    int opened = 0, closed = 0;
    ad->OnAdOpening.add([&](const AdObject&, const AdEventArgs&) { ++opened; });
    ad->OnAdClosed.add([&](const AdObject&, const AdEventArgs&) { ++closed; });
    ad->show();
    EXPECT_EQ(ad->state(), AdState::Showing);
    // A load is good for one show: the ad stops counting as loaded as soon as it is on screen.
    EXPECT_FALSE(ad->isLoaded());
    const ScreenFullAd* full = ads->fullScreenAd();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->kind, ScreenFullAd::Kind::Interstitial);
    EXPECT_EQ(full->unitOrLocation, "inter");
    EXPECT_TRUE(full->closable);
    const FullScreenAdLayout layout = fullScreenAdLayout(screen);
    // The press is consumed, so it returns true, but the ad stays up.
    EXPECT_TRUE(ads->pointerPressed(centre(layout.body), screen));  // the body does nothing
    EXPECT_TRUE(ads->coversScreen());
    ads->deliverPending();
    EXPECT_EQ(opened, 1);
    switch (way) {
        case Way::Scenario:
            EXPECT_TRUE(ads->closeShown());
            break;
        case Way::CloseButton:
            EXPECT_TRUE(ads->pointerPressed(centre(layout.closeButton), screen));
            break;
        case Way::Back:
            EXPECT_TRUE(ads->backPressed());
            break;
    }
    // The screen is free and the state is Closed straight away, while OnAdClosed still waits for
    // the next delivery. A handler therefore runs when the ad is already gone.
    EXPECT_FALSE(ads->coversScreen());
    EXPECT_EQ(ad->state(), AdState::Closed);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(closed, 0);
    ads->deliverPending();
    EXPECT_EQ(closed, 1);
    ad->show();  // closed: it must load again first
    EXPECT_FALSE(ads->coversScreen());
    std::string why;
    // With no ad on screen, closing fails and gives its reason, and back is left unconsumed.
    EXPECT_FALSE(ads->closeShown(&why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(ads->backPressed());
}

INSTANTIATE_TEST_SUITE_P(Ways, InterstitialLife,
                         ::testing::Values(Way::Scenario, Way::CloseButton, Way::Back));

TEST_F(PrimaryAds, DestroyingAShowingInterstitialTakesItOffTheScreenSilently) {
    installHeld();
    auto ad = loadedInterstitial();
    int closed = 0;
    ad->OnAdClosed.add([&](const AdObject&, const AdEventArgs&) { ++closed; });
    ad->show();
    ad->destroy();
    EXPECT_FALSE(ads->coversScreen());
    // The helper has already delivered everything queued up to the load, so zero means that the
    // opening queued by show was dropped by destroy.
    EXPECT_EQ(ads->deliverPending(), 0);  // its opening went with it
    EXPECT_EQ(closed, 0);
}

// ---------------------------------------------------------------- rewarded ads

TEST_F(PrimaryAds, ARewardedAdPaysAfterItsCountdownAndOnlyThenMayBeClosedByThePerson) {
    // Delivery is left at its default rather than held, so the countdown runs as frames pass, and
    // the ad waits for a person to close it.
    install({.viewer = AdsViewer::Person});
    const Vec2 screen = engine.screenSize();
    auto ad = loadedRewarded();
    std::vector<Reward> rewards;
    std::optional<double> rewardedAt;
    int closed = 0;
    ad->OnUserEarnedReward.add([&](const AdObject&, const Reward& r) {
        rewards.push_back(r);
        rewardedAt = now();
    });
    ad->OnAdClosed.add([&](const AdObject&, const AdEventArgs&) { ++closed; });
    ad->show();
    const double shownAt = now();
    const ScreenFullAd* full = ads->fullScreenAd();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->kind, ScreenFullAd::Kind::Rewarded);
    EXPECT_FALSE(full->closable);
    EXPECT_DOUBLE_EQ(full->countdown, AdPlatform::kRewardCountdown);

    // Sixty frames are one second of engine time, which is what the countdown must have lost.
    engine.runFrames(60);
    EXPECT_NEAR(ads->fullScreenAd()->countdown, AdPlatform::kRewardCountdown - 1.0, 1e-6);
    // Neither back nor the close button ends the ad before the reward. They differ in what they
    // return: back is refused, while the press is swallowed by the ad.
    EXPECT_FALSE(ads->backPressed());
    EXPECT_TRUE(ads->pointerPressed(centre(fullScreenAdLayout(screen).closeButton), screen));  // consumed
    EXPECT_TRUE(ads->coversScreen());

    ASSERT_TRUE(runUntil([&] { return rewardedAt.has_value(); }));
    // The handler notes the time when it runs, so two frames of slack cover the update that ends
    // the countdown and the delivery of the event.
    EXPECT_NEAR(*rewardedAt - shownAt, AdPlatform::kRewardCountdown, 2.0 / 60);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].amount, 50);
    EXPECT_EQ(rewards[0].type, "coins");
    EXPECT_TRUE(ads->fullScreenAd()->rewardEarned);
    EXPECT_TRUE(ads->fullScreenAd()->closable);
    engine.runFrames(600);  // the person has not closed it: it stays
    EXPECT_TRUE(ads->coversScreen());
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(ads->backPressed());
    // Back has only queued the close; one more frame raises it.
    engine.frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ad->state(), AdState::Closed);
}

TEST_F(PrimaryAds, HeldRewardedAdsPayOnlyWhenTheScenarioSaysAndMayCloseEarly) {
    installHeld();
    auto ad = loadedRewarded();
    std::vector<std::string> seen;
    ad->OnUserEarnedReward.add([&](const AdObject&, const Reward& r) {
        seen.push_back("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
    });
    ad->OnAdClosed.add([&](const AdObject&, const AdEventArgs&) { seen.push_back("closed"); });
    ad->show();
    // Ten seconds of frames pay nothing in a held run: the reward has to be given by rewardShown.
    engine.runFrames(600);
    ads->deliverPending();
    EXPECT_FALSE(ads->fullScreenAd()->rewardEarned);
    // Back still obeys the rule that the reward comes first, but closeShown does not, as the early
    // close further down shows.
    EXPECT_FALSE(ads->backPressed());
    // The amount and type given here replace the 50 coins that a finished countdown pays.
    EXPECT_TRUE(ads->rewardShown(7, "gems"));
    std::string why;
    EXPECT_FALSE(ads->rewardShown(7, "gems", &why));  // paid once only
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(ads->fullScreenAd()->closable);
    EXPECT_TRUE(ads->closeShown());
    ads->deliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"reward 7 gems", "closed"}));

    // Closed before its reward: closed without one.
    seen.clear();
    // A new ad is needed, since the first one is closed and would have to load again.
    auto early = loadedRewarded("early");
    early->OnUserEarnedReward.add([&](const AdObject&, const Reward&) { seen.push_back("reward"); });
    early->OnAdClosed.add([&](const AdObject&, const AdEventArgs&) { seen.push_back("closed"); });
    early->show();
    EXPECT_TRUE(ads->closeShown());
    ads->deliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"closed"}));
    // Once the ad is closed its reward can no longer be given, and the reason from the earlier
    // refusal is overwritten.
    EXPECT_FALSE(ads->rewardShown(1, "x", &why));
    EXPECT_EQ(why, "no ad is on screen");
}

// A rewarded ad that cannot show reports it through an event, with a different message for each
// cause, whereas an interstitial shown too early does nothing.
TEST_F(PrimaryAds, ShowingFailsWhenNotReadyOrWhileAnotherAdCoversTheScreen) {
    installHeld();
    auto notReady = primary().createRewarded("not-ready");
    std::vector<std::string> failures;
    auto collect = [&](const AdObject& sender, const AdFailedArgs& a) {
        failures.push_back(sender.unitId() + ": " + a.message);
    };
    notReady->OnAdFailedToShow.add(collect);
    notReady->show();
    // The failure is queued like other events, so the handler has not run when show returns.
    EXPECT_TRUE(failures.empty());
    ads->deliverPending();
    EXPECT_EQ(failures, std::vector<std::string>{"not-ready: The ad is not ready"});

    auto covering = loadedInterstitial("covering");
    auto second = loadedInterstitial("second");
    auto rewarded = loadedRewarded("rewarded");
    rewarded->OnAdFailedToShow.add(collect);
    covering->show();
    second->show();
    rewarded->show();
    EXPECT_EQ(ads->fullScreenAd()->unitOrLocation, "covering");
    // A refused show does not use up the load: both ads could still be shown later.
    EXPECT_TRUE(second->isLoaded());
    EXPECT_TRUE(rewarded->isLoaded());
    ads->deliverPending();
    EXPECT_EQ(failures.back(), "rewarded: Another ad is showing");
    // Only the covering ad raised an opening; the two refused ones left none in the log.
    EXPECT_EQ(raisedWith("opening").size(), 1u);
}

// ---------------------------------------------------------------- the patient viewer

struct PatientCase {
    bool rewarded;
    double closesAfter;  // seconds after the show
};
void PrintTo(const PatientCase& c, std::ostream* out) {
    *out << (c.rewarded ? "rewarded" : "interstitial");
}

// Shares one body between the two kinds of ad, which differ only in how they are created and how
// long they stay up.
class PatientViewer : public AdsTest, public ::testing::WithParamInterface<PatientCase> {};

TEST_P(PatientViewer, ClosesInterstitialsAfterTwoSecondsAndRewardedAdsASecondAfterTheReward) {
    install({.viewer = AdsViewer::Patient});
    // Keeps the test's handle to the ad after the branch that made it has ended, through the base
    // type both kinds share.
    std::shared_ptr<AdObject> keep;
    std::optional<double> closedAt;
    auto onClosed = [&](const AdObject&, const AdEventArgs&) { closedAt = now(); };
    if (GetParam().rewarded) {
        auto ad = loadedRewarded();
        ad->OnAdClosed.add(onClosed);
        ad->show();
        keep = ad;
    } else {
        auto ad = loadedInterstitial();
        ad->OnAdClosed.add(onClosed);
        ad->show();
        keep = ad;
    }
    const double shownAt = now();
    ASSERT_TRUE(runUntil([&] { return closedAt.has_value(); }));
    // Closed by one update, its event raised by the next.
    EXPECT_NEAR(*closedAt - shownAt, GetParam().closesAfter, 2.5 / 60);
    // Together with the check above this allows closing up to two and a half frames late, about
    // 0.04 seconds, but never early.
    EXPECT_GE(*closedAt - shownAt, GetParam().closesAfter);
    EXPECT_FALSE(ads->coversScreen());
}

// The expected times follow the platform's constants, except the last second after the reward,
// which is written out here and must change along with the viewer.
INSTANTIATE_TEST_SUITE_P(Kinds, PatientViewer,
                         ::testing::Values(PatientCase{false, AdPlatform::kPatientInterstitialSeconds},
                                           PatientCase{true, AdPlatform::kRewardCountdown + 1.0}));

// Held delivery overrides the viewer: even a patient one, asked for by name, leaves the ad up
// until the scenario closes it.
TEST_F(PrimaryAds, NobodyClosesInHeldRuns) {
    install({.delivery = AdsDelivery::Held, .viewer = AdsViewer::Patient});
    auto ad = loadedInterstitial();
    ad->show();
    engine.runFrames(600);
    EXPECT_TRUE(ads->coversScreen());
}

// ---------------------------------------------------------------- native ads

TEST_F(PrimaryAds, EachNativeLoadDeliversOneTestAdOrOneFailure) {
    installHeld();
    auto loader = primary().createNativeAdLoader("native");
    std::vector<std::shared_ptr<NativeAd>> loaded;
    std::vector<std::string> failed;
    loader->OnUnifiedNativeAdLoaded.add(
        [&](const AdObject&, const NativeAdArgs& a) { loaded.push_back(a.nativeAd); });
    loader->OnAdFailedToLoad.add(
        [&](const AdObject&, const AdFailedArgs& a) { failed.push_back(a.message); });
    // The second load does not replace the first while that is pending: one delivery answers both,
    // each with its own ad.
    loader->loadAd(request);
    loader->loadAd(request);
    ads->deliverPending();
    ads->setFail("No fill");
    loader->loadAd(request);
    ads->deliverPending();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_NE(loaded[0], loaded[1]);
    EXPECT_EQ(failed, std::vector<std::string>{"No fill"});
    // Ads come in turn from the test creatives, each with its own texts and icon.
    EXPECT_NE(loaded[0]->headline(), loaded[1]->headline());
    EXPECT_NE(loaded[0]->iconTexture(), loaded[1]->iconTexture());
    for (const auto& ad : loaded) {
        EXPECT_FALSE(ad->body().empty());
        EXPECT_FALSE(ad->advertiser().empty());
        EXPECT_FALSE(ad->store().empty());
        // The pointers are asserted before the size check reads through the icon, so a missing
        // texture fails the test instead of crashing it.
        ASSERT_TRUE(ad->iconTexture());
        ASSERT_TRUE(ad->adChoicesLogoTexture());
        // The pixels are tightly packed RGBA, four bytes each, with no padding at the end of a
        // row.
        EXPECT_EQ(ad->iconTexture()->rgba.size(),
                  static_cast<std::size_t>(ad->iconTexture()->width * ad->iconTexture()->height * 4));
    }
    const auto& records = primary().requests();
    // The load that failed is recorded too: a record stands for a request made, not for an ad
    // received.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].unifiedNative);
    EXPECT_EQ(records[0].objectId, loader->id());
}

}  // namespace
}  // namespace eyrie::testing
