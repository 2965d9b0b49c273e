/*
 * Drives the ad service against a simulated ad platform and checks what it requests, shows, logs
 * and pays out. Requests only queue work: a test calls the service, then delivers the pending
 * answers and runs a frame so that the handlers' log lines, slot states and rewards can be read.
 * The service asks for a rewarded ad when it starts, so request counts begin at one and that load
 * is still pending when a test body begins. A table of operations is crossed with stored values of
 * the "RemoveAds" key to show which calls it blocks. The last test runs the service in an engine
 * without an ad platform.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/ads.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/ad_service_run.h"
#include "tests/support/case_names.h"

namespace eyrie::game {
namespace {

using test_names::PrintTo;

class AdsTest : public AdServiceRun {
  protected:
    // Counts the loads of every kind asked of the primary network since the start, the start-up's
    // rewarded ad included. A test that expects one new load therefore compares with an earlier
    // count or adds one.
    std::size_t requests() const { return ads->primary().requests().size(); }
    int logged(const std::string& text) { return engine.log().count(text); }
    // Two steps, both needed: the platform first answers what is pending, then a frame runs the
    // service's handlers. Without the frame the events stay queued, and the log lines and the
    // reward count do not change.
    void deliver() {
        ads->deliverPending();
        engine.frame();
    }
};

TEST_F(AdsTest, StartUpLogsEachAdapterInOrderAndRequestsARewardedAd) {
    ads->setAdapters(
        {{"Zeta", {AdapterState::Ready, "Ready", 0}}, {"Alpha", {AdapterState::NotReady, "Timeout", 0}}});
    EXPECT_TRUE(ads->primary().iOSAppPauseOnBackground());
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(ads->primary().requests()[0].kind, "rewarded");
    EXPECT_EQ(logged("Adapter: "), 0) << "the status arrives later, on the frame loop";
    deliver();
    const auto& lines = engine.log().lines();
    auto zeta = std::find(lines.begin(), lines.end(), "Adapter: Zeta is initialized.");
    auto alpha = std::find(lines.begin(), lines.end(), "Adapter: Alpha not ready.");
    // Both lines must be found before their order is compared: if "Alpha" were missing, its
    // iterator would be end(), which is greater than any found position, and the order check would
    // pass for nothing.
    ASSERT_NE(zeta, lines.end());
    ASSERT_NE(alpha, lines.end());
    EXPECT_LT(zeta, alpha);
    EXPECT_EQ(service().slotState(service().currentRewardedAd()), "ready");
}

TEST_F(AdsTest, EveryRequestIsChildDirectedAndNamesTheTestDevice) {
    service().RequestBannerTop();
    service().RequestInterstitial();
    // The loop also covers the rewarded ad requested at start-up, so banner, interstitial and
    // rewarded requests are all checked.
    for (const AdRequestRecord& record : ads->primary().requests()) {
        EXPECT_EQ(record.configuration.tagForChildDirectedTreatment, std::optional<bool>(true))
            << record.kind;
        ASSERT_EQ(record.request.testDevices.size(), 1u);
    }
    // Three installs for three requests: the start-up's rewarded ad, the banner and the
    // interstitial.
    EXPECT_EQ(ads->primary().configurationInstalls(), 3) << "installed again on every request";
}

// ---- "RemoveAds"

struct Operation {
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts in a name.
    const char* name;
    std::function<void(AdsPluginScript&)> call;
    bool switchedOff;  // by "RemoveAds" at exactly 1
    // Runs before the snapshot and before the key is stored, to bring about a state in which the
    // call has a visible effect. An empty function means that the common set-up is enough.
    std::function<void(AdsPluginScript&)> prepare = nullptr;
};

// What the networks show of the service's calls: loads asked for, the slots, what is on screen and
// what the secondary network was asked.
struct NetworkTrace {
    // Counts are kept beside the states because some calls leave the states alike: requesting the
    // top banner again ends with one loaded banner as before, and only the number of requests
    // shows that the call went through.
    std::size_t requests, secondaryCalls, banners;
    std::string banner, interstitial;
    bool fullScreen;
    // The defaulted comparison takes in every member, so a field added here counts as an effect
    // without further code.
    bool operator==(const NetworkTrace&) const = default;
};

class RemoveAdsSwitch : public AdsTest,
                        public ::testing::WithParamInterface<std::tuple<Operation, std::optional<int>>> {
  protected:
    NetworkTrace trace() {
        const auto& s = service();
        return {requests(),
                ads->secondary().calls().size(),
                ads->banners().size(),
                s.slotState(s.banner()),
                s.slotState(s.currentInterstitial()),
                ads->fullScreenAd() != nullptr};
    }
};

// Checks both directions with one comparison. A blocked call must leave the trace as it was, and a
// call that is not blocked must change it. For "ShowBanner" with 1 stored, the banner count stays
// 0 and the traces match; with 0, 2 or no value it goes from 0 to 1 and they differ.
TEST_P(RemoveAdsSwitch, OnlyExactlyOneSwitchesTheListedOperationsOff) {
    const auto& [operation, stored] = GetParam();
    // A banner on screen, an interstitial and a rewarded ad ready, the secondary network started.
    service().RequestBannerTop();
    service().RequestInterstitial();
    // Settles the loads before the snapshot. If one were still pending, the later delivery would
    // turn its slot from "loading" to "ready", and a blocked call would seem to have done
    // something.
    ads->deliverPending();
    if (operation.prepare)
        operation.prepare(service());
    // Stored only after the set-up, since the key would refuse the very requests that the set-up
    // makes. An absent value leaves the key unwritten, which is a case of its own beside a stored
    // 0.
    if (stored)
        engine.store().setInt(ProgressKeys::RemoveAds, *stored);
    const NetworkTrace before = trace();
    operation.call(service());
    ads->deliverPending();
    // An empty optional never equals 1, so the absent case counts as not switched off.
    const bool off = stored == 1 && operation.switchedOff;
    EXPECT_EQ(trace() == before, off) << operation.name;
}

// A new row must change at least one field of the trace when it is not blocked, or its cases fail.
// The rows marked false are the hiding and destroying calls, the rewarded ad's calls and
// ShowDriftCove, which go through even with 1 stored.
const Operation kOperations[] = {
    {"RequestBannerTop", [](AdsPluginScript& s) { s.RequestBannerTop(); }, true},
    {"RequestBannerTopLeft", [](AdsPluginScript& s) { s.RequestBannerTopLeft(); }, true},
    {"RequestBannerTopRight", [](AdsPluginScript& s) { s.RequestBannerTopRight(); }, true},
    {"RequestBannerBottomLeft", [](AdsPluginScript& s) { s.RequestBannerBottomLeft(); }, true},
    {"RequestBannerBottomRight", [](AdsPluginScript& s) { s.RequestBannerBottomRight(); }, true},
    {"RequestBannerBottom", [](AdsPluginScript& s) { s.RequestBannerBottom(); }, true},
    {"RequestRectangle", [](AdsPluginScript& s) { s.RequestRectangle(AdPosition::BottomLeft); }, true},
    {"ShowBanner", [](AdsPluginScript& s) { s.ShowBanner(); }, true,
     [](AdsPluginScript& s) { s.HideBanner(); }},
    {"ShowRectangleAd", [](AdsPluginScript& s) { s.ShowRectangleAd(); }, true,
     [](AdsPluginScript& s) {
         s.RequestRectangle(AdPosition::Top);
         AdPlatform::of(s.engine())->deliverPending();
         // Hides the rectangle through its own handle, because HideRectangleAd destroys it and
         // ShowRectangleAd would then have nothing to bring back.
         s.rectangle()->hide();
     }},
    {"RequestInterstitial", [](AdsPluginScript& s) { s.RequestInterstitial(); }, true},
    {"ShowInterstitial", [](AdsPluginScript& s) { s.ShowInterstitial(); }, true},
    {"RequestDriftcove", [](AdsPluginScript& s) { s.RequestDriftcove(); }, true},
    {"HideBanner", [](AdsPluginScript& s) { s.HideBanner(); }, false},
    {"HideRectangleAd", [](AdsPluginScript& s) { s.HideRectangleAd(); }, false,
     [](AdsPluginScript& s) {
         // Puts a loaded rectangle beside the banner, so that hiding it lowers the number of
         // banners on screen from 2 to 1.
         s.RequestRectangle(AdPosition::Top);
         AdPlatform::of(s.engine())->deliverPending();
     }},
    {"DestroyInterstitial", [](AdsPluginScript& s) { s.DestroyInterstitial(); }, false},
    {"CreateAndLoadRewardedAd", [](AdsPluginScript& s) { s.CreateAndLoadRewardedAd(); }, false},
    {"ShowRewardedAd", [](AdsPluginScript& s) { s.ShowRewardedAd(); }, false},
    {"ShowDriftCove", [](AdsPluginScript& s) { s.ShowDriftCove(); }, false},
};

INSTANTIATE_TEST_SUITE_P(EveryOperation, RemoveAdsSwitch,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::Values(std::nullopt, 0, 1, 2)),
                         [](const auto& info) {
                             // Gives names such as "ShowBanner_1" and "ShowBanner_absent". The 18
                             // operations and 4 stored values make 72 cases.
                             const auto& stored = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    (stored ? std::to_string(*stored) : "absent");
                         });

TEST_F(AdsTest, RemoveAdsLeavesABannerOnScreenRefusesShowButStillHides) {
    service().RequestBannerTop();
    deliver();
    ASSERT_EQ(ads->banners().size(), 1u);
    engine.store().setInt(ProgressKeys::RemoveAds, 1);
    engine.frame();
    EXPECT_EQ(ads->banners().size(), 1u) << "the switch is read on calls, it removes nothing";
    service().HideBanner();
    EXPECT_TRUE(ads->banners().empty());
    // Without the key this call would bring the hidden banner back, as the "ShowBanner" row shows,
    // so the empty screen below is the refusal at work.
    service().ShowBanner();
    EXPECT_TRUE(ads->banners().empty());
}

// ---- banners and the rectangle

TEST_F(AdsTest, OneBannerAtATimeAcrossPositionsAndTheLineBeforeEachLoad) {
    service().RequestBannerTopRight();
    // Keeps a handle of its own to the first banner, because the service's handle moves on to the
    // next one with the following request.
    auto topRight = service().banner();
    service().RequestBannerTop();
    EXPECT_TRUE(topRight->destroyed()) << "destroyed before the top banner is made";
    EXPECT_EQ(logged("**************Baner Loaded*************"), 2);
    deliver();
    const auto onScreen = ads->banners();
    ASSERT_EQ(onScreen.size(), 1u);
    EXPECT_EQ(onScreen[0].position, AdPosition::Top);
    EXPECT_EQ(onScreen[0].size, AdSize::Banner);
    EXPECT_EQ(logged("HandleAdLoaded event received"), 1) << "the destroyed banner's load is dropped";

    service().RequestBannerBottom();
    deliver();
    ASSERT_EQ(ads->banners().size(), 1u);
    EXPECT_EQ(ads->banners()[0].size, AdSize::SmartBanner);
}

TEST_F(AdsTest, ABannerThatFailsLogsTheMessage) {
    // The outcome is applied when the loads are answered, so the start-up's rewarded ad fails in
    // the same delivery. The count of 1 below holds because that failure does not write the
    // banner's line.
    ads->setFail("No fill");
    service().RequestBannerBottomLeft();
    deliver();
    EXPECT_EQ(logged("HandleFailedToReceiveAd event received with message: No fill"), 1);
    EXPECT_TRUE(ads->banners().empty());
}

TEST_F(AdsTest, HiddenRectangleIsDestroyedAndShowsNothingUntilRequestedAgain) {
    service().RequestRectangle(AdPosition::BottomLeft);
    EXPECT_EQ(logged("Baner Loaded"), 0) << "the rectangle writes no banner line";
    deliver();
    ASSERT_EQ(ads->banners().size(), 1u);
    EXPECT_EQ(ads->banners()[0].size, AdSize::MediumRectangle);
    service().HideRectangleAd();
    EXPECT_EQ(service().slotState(service().rectangle()), "destroyed");
    service().ShowRectangleAd();
    deliver();
    EXPECT_TRUE(ads->banners().empty());
    service().RequestRectangle(AdPosition::TopRight);
    deliver();
    EXPECT_EQ(ads->banners().size(), 1u);
}

// ---- interstitials

TEST_F(AdsTest, InterstitialSlotThroughLoadShowCloseAndDestroy) {
    // Walks one slot through empty, loading, ready, showing, loading again and destroyed. The log
    // counts are totals for the whole test, so the last refused show makes the third "not ready"
    // line, not the first.
    AdsPluginScript& s = service();
    EXPECT_EQ(s.slotState(s.currentInterstitial()), "empty");
    s.RequestInterstitial();
    EXPECT_EQ(s.slotState(s.currentInterstitial()), "loading");
    s.ShowInterstitial();
    s.ShowInterstitial();
    EXPECT_EQ(logged("Interstitial is not ready yet"), 2);
    EXPECT_EQ(requests(), 2u) << "showing while loading requests nothing";
    deliver();
    EXPECT_TRUE(s.isinterstitailaAvailable());
    EXPECT_EQ(logged("HandleInterstitialLoaded event received"), 1);

    s.ShowInterstitial();
    EXPECT_EQ(s.slotState(s.currentInterstitial()), "showing");
    EXPECT_FALSE(s.isinterstitailaAvailable());
    deliver();
    EXPECT_EQ(logged("HandleInterstitialOpened event received"), 1);
    ASSERT_TRUE(ads->closeShown());
    deliver();
    EXPECT_EQ(logged("HandleInterstitialClosed event received"), 1);
    EXPECT_EQ(s.slotState(s.currentInterstitial()), "loading") << "the close requests a new one at once";
    EXPECT_EQ(requests(), 3u);

    // Lets the replacement load finish, so that the destroy acts on a ready ad and the
    // availability check after it sees a real change from true to false.
    deliver();
    s.DestroyInterstitial();
    EXPECT_EQ(s.slotState(s.currentInterstitial()), "destroyed");
    EXPECT_FALSE(s.isinterstitailaAvailable());
    s.ShowInterstitial();
    EXPECT_EQ(logged("Interstitial is not ready yet"), 3);
}

TEST_F(AdsTest, AFailedInterstitialStaysUnavailableUntilTheNextRequest) {
    ads->setFail("Network error");
    service().RequestInterstitial();
    deliver();
    EXPECT_EQ(logged("HandleInterstitialFailedToLoad event received with message: Network error"), 1);
    EXPECT_EQ(service().slotState(service().currentInterstitial()), "failed");
    // Loads would succeed from here on, so a hidden retry during the 30 frames or in the show call
    // would move the slot out of "failed" and be noticed.
    ads->setFill();
    engine.runFrames(30);
    service().ShowInterstitial();
    EXPECT_EQ(service().slotState(service().currentInterstitial()), "failed") << "no retry";
    service().RequestInterstitial();
    deliver();
    EXPECT_TRUE(service().isinterstitailaAvailable());
}

// ---- rewarded ads

TEST_F(AdsTest, ShowingWithNothingReadyToastsRequestsAndLogsEachTime) {
    ads->setFail("No fill");
    deliver();  // the start-up's rewarded ad fails
    const std::size_t before = requests();
    // Nothing is delivered between the calls, so the second and third find a load already under
    // way and still request another. An interstitial shown while loading requests nothing.
    for (int i = 0; i < 3; ++i)
        service().ShowRewardedAd();
    EXPECT_EQ(ads->toast()->history(),
              std::vector<std::string>(3, "Sorry! no Video is available Right Now Try again Later"));
    EXPECT_EQ(requests(), before + 3);
    EXPECT_EQ(logged("Rewarded ad is not ready yet"), 3);
}

TEST_F(AdsTest, TheRewardIsRaisedOnceAtTheRewardEventAndTheCloseRequestsANewAd) {
    deliver();
    service().ShowRewardedAd();
    deliver();
    EXPECT_EQ(logged("HandleRewardedAdOpening event received"), 1);
    ASSERT_TRUE(ads->rewardShown(12.25, "coins"));
    EXPECT_EQ(rewards, 0) << "events wait for the frame loop";
    deliver();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(logged("HandleRewardedAdRewarded event received for 12.25 coins"), 1);
    // Taken after the reward was delivered, so the one extra request can come only from the close.
    const std::size_t before = requests();
    ASSERT_TRUE(ads->closeShown());
    deliver();
    EXPECT_EQ(rewards, 1) << "the close raises nothing";
    EXPECT_EQ(logged("HandleRewardedAdClosed event received"), 1);
    EXPECT_EQ(requests(), before + 1);
    EXPECT_EQ(service().slotState(service().currentRewardedAd()), "loading");
}

TEST_F(AdsTest, ARewardedAdClosedEarlyPaysNothingAndIsReplaced) {
    deliver();
    service().ShowRewardedAd();
    deliver();
    ASSERT_TRUE(ads->closeShown());
    deliver();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(service().slotState(service().currentRewardedAd()), "loading");
}

// Unlike a replaced banner, whose load is dropped without a line, a replaced rewarded ad still
// reports its load. The start-up's ad and this one make the two lines, but the service holds on to
// the later ad.
TEST_F(AdsTest, TwoRewardedRequestsAtLaunchTheLaterOneIsKept) {
    service().CreateAndLoadRewardedAd();  // as the splash screen does
    auto later = service().currentRewardedAd();
    deliver();
    EXPECT_EQ(logged("HandleRewardedAdLoaded event received"), 2) << "the dropped one still reports";
    EXPECT_EQ(service().currentRewardedAd(), later);
    EXPECT_TRUE(later->isLoaded());
}

struct AmountCase {
    double amount;
    const char* text;
};
void PrintTo(const AmountCase& c, std::ostream* out) {
    *out << test_names::caseText(c.text);
}
class RewardAmounts : public ::testing::TestWithParam<AmountCase> {};
// Whole amounts carry no decimal point, and 0.1 must not come out as 0.10000000000000001, which is
// what 17 significant digits would give.
TEST_P(RewardAmounts, AreWrittenInTheShortestFormThatReadsBack) {
    EXPECT_EQ(AdsPluginScript::AmountText(GetParam().amount), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Amounts, RewardAmounts,
                         ::testing::Values(AmountCase{50, "50"}, AmountCase{0.5, "0.5"},
                                           AmountCase{12.25, "12.25"}, AmountCase{0.1, "0.1"},
                                           AmountCase{1e21, "1e+21"}, AmountCase{-3, "-3"}));

// ---- the single instance and the secondary network

TEST_F(AdsTest, ALaterServiceDestroysItselfAndInstanceStaysTheFirst) {
    AdsPluginScript* first = &service();
    ASSERT_TRUE(engine.loadSceneNow("Second"));
    // The frame lets the second service remove itself before the services are counted.
    engine.frame();
    EXPECT_EQ(AdsPluginScript::Instance(), first);
    EXPECT_EQ(engine.findAll<AdsPluginScript>().size(), 1u);
    EXPECT_EQ(requests(), 1u) << "the copy started nothing";
}

TEST_F(AdsTest, DriftcoveBeforeItsNetworkStartedTurnsOnCachingWithConsent) {
    service().RequestDriftcove();
    EXPECT_TRUE(ads->secondary().autoCacheAds());
    EXPECT_EQ(ads->secondary().dataUseConsent(), DataUseConsent::NonBehavioral);
    EXPECT_EQ(logged("Is Initialized: False"), 1);
    deliver();  // the network starts itself
    ASSERT_TRUE(ads->secondary().isInitialized());
    service().RequestDriftcove();
    EXPECT_EQ(ads->secondary().calls().back(), "cache interstitial Default");
}

}  // namespace
}  // namespace eyrie::game

namespace eyrie::game {
namespace {

// Uses an engine of its own instead of the fixture, which comes with an ad platform, and so
// registers the type and the scene itself.
TEST(AdsWithoutPlatform, TheServiceSaysSoOnceAndDoesNothing) {
    Engine engine{{.echoLog = false}};
    TypeRegistry::global().add<AdsPluginScript>("AdsPluginScript");
    engine.registerScene("Bare", [](Engine& e, std::vector<std::unique_ptr<Entity>>& roots, auto&) {
        roots.push_back(e.makeDetached("AdsManager"));
        roots.back()->add<AdsPluginScript>();
        return true;
    });
    ASSERT_TRUE(engine.loadSceneNow("Bare"));
    engine.frame();  // start-up
    AdsPluginScript& service = *AdsPluginScript::Instance();
    service.RequestBannerTop();
    service.RequestInterstitial();
    service.ShowInterstitial();
    service.ShowRewardedAd();
    service.RequestDriftcove();
    service.ShowDriftCove();
    engine.frame();
    // One line in total for the start-up and the six calls, so the notice is not repeated per
    // call.
    EXPECT_EQ(engine.log().count("this run has no ad platform"), 1);
    // With a platform the request above would have left this slot at "loading".
    EXPECT_EQ(service.slotState(service.currentInterstitial()), "empty");
}

}  // namespace
}  // namespace eyrie::game
