// The secondary network: its own start-up, caching by location, the questions, display, clicks,
// rewards and automatic caching.
#include "tests/engine/ads/ads_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

// Records every event of the secondary network as "<event> <arguments>".
struct SecondaryLog {
    // Lines stay in the order the events were raised. Tests compare the whole vector, so an
    // unexpected or misplaced event fails them just as a missing one does.
    std::vector<std::string> lines;

    // The handlers keep `this`, so the log must not be copied or moved once it has subscribed; the
    // fixture builds it in place for that reason. Events raised before construction are lost, so
    // it has to be attached before the first delivery. The two shouldDisplay questions are not
    // subscribed here, and a test that needs them adds its own handler.
    explicit SecondaryLog(SecondaryAdNetwork& n) {
        // Makes a handler for events that carry just a location: loc("didClickInterstitial")
        // called with "Default" appends "didClickInterstitial Default". The inner lambda keeps the
        // bare pointer, so the name must be a string literal or otherwise outlive the
        // subscription.
        auto loc = [this](const char* name) {
            return [this, name](const std::string& location) {
                lines.push_back(std::string(name) + " " + location);
            };
        };
        // Same idea for failures, with the error's name at the end, as in
        // "didFailToLoadInterstitial Other NoFill".
        auto failed = [this](const char* name) {
            return [this, name](const std::string& location, AdError e) {
                lines.push_back(std::string(name) + " " + location + " " + std::string(adErrorName(e)));
            };
        };
        n.didInitialize.add(
            [this](bool ok) { lines.push_back(ok ? "didInitialize true" : "didInitialize false"); });
        n.didCacheInterstitial.add(loc("didCacheInterstitial"));
        n.didFailToLoadInterstitial.add(failed("didFailToLoadInterstitial"));
        n.didDisplayInterstitial.add(loc("didDisplayInterstitial"));
        n.didCloseInterstitial.add(loc("didCloseInterstitial"));
        n.didDismissInterstitial.add(loc("didDismissInterstitial"));
        n.didClickInterstitial.add(loc("didClickInterstitial"));
        n.didFailToRecordClick.add(failed("didFailToRecordClick"));
        n.didPauseClickForConfirmation.add([this] { lines.push_back("didPauseClickForConfirmation"); });
        n.didCacheRewardedVideo.add(loc("didCacheRewardedVideo"));
        n.didFailToLoadRewardedVideo.add(failed("didFailToLoadRewardedVideo"));
        n.willDisplayVideo.add(loc("willDisplayVideo"));
        n.didDisplayRewardedVideo.add(loc("didDisplayRewardedVideo"));
        n.didCompleteRewardedVideo.add([this](const std::string& location, int amount) {
            lines.push_back("didCompleteRewardedVideo " + location + " " + std::to_string(amount));
        });
        n.didCloseRewardedVideo.add(loc("didCloseRewardedVideo"));
        n.didDismissRewardedVideo.add(loc("didDismissRewardedVideo"));
        n.didClickRewardedVideo.add(loc("didClickRewardedVideo"));
    }
    // Hands over the lines and leaves the log empty, so each expectation sees just what happened
    // since the previous take().
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

class SecondaryAds : public AdsTest {
  protected:
    // Empty until a test has installed the platform, because the log needs an existing network to
    // subscribe to. Each test that does not use startHeld() must emplace it itself.
    std::optional<SecondaryLog> log;
    // A held platform whose secondary network has started.
    void startHeld(AdsMode mode = AdsMode::Test) {
        // The order matters: installing queues the start-up, the log attaches while it is still
        // pending, and the delivery then completes it. The final take() drops the "didInitialize"
        // line so that tests begin with an empty log.
        installHeld(mode);
        log.emplace(secondary());
        ads->deliverPending();
        log->take();
    }
};

// A platform mode and whether the secondary network is expected to come up in it.
struct StartCase {
    AdsMode mode;
    bool initialized;
};
// GoogleTest finds this overload through the argument's namespace when it prints a parameter, so a
// case reads as its mode instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << adsModeName(c.mode);
}

// Adds the parameter to the ordinary fixture, so the TEST_P here and the TEST_F tests below share
// the same set-up and log.
class SecondaryStartUp : public SecondaryAds, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SecondaryStartUp, StartsItselfASecondAfterInstallation) {
    install({.mode = GetParam().mode, .viewer = AdsViewer::Nobody});
    log.emplace(secondary());
    std::optional<double> at;
    // A second handler beside the log's own; it notes the engine time at which the start-up result
    // arrives, whether that result is true or false.
    secondary().didInitialize.add([&](bool) { at = now(); });
    ASSERT_TRUE(runUntil([&] { return at.has_value(); }));
    // Time moves in frames, so the result may land up to one 1/60 s frame late: anything from 1.0
    // to about 1.0167 passes. The 1e-9 absorbs rounding, and the next check rules out an early
    // start.
    EXPECT_NEAR(*at, 1.0, 1.0 / 60 + 1e-9);
    EXPECT_GE(*at, 1.0 - 1e-9);
    EXPECT_EQ(secondary().isInitialized(), GetParam().initialized);
    EXPECT_EQ(log->take(), Lines{GetParam().initialized ? "didInitialize true" : "didInitialize false"});
    // Offline it stays unstarted and ignores caching.
    secondary().cacheInterstitial("Default");
    engine.runFrames(120);
    // In Fail mode the load may end in a failure event, so the test asks just whether anything was
    // logged. Silence is expected when the network did not start.
    EXPECT_EQ(log->take().empty(), !GetParam().initialized);
    // The call is recorded in all three modes, including the one where it has no effect.
    EXPECT_EQ(secondary().calls(), Lines{"cache interstitial Default"});
}

// Fail mode still expects a successful start: it concerns loads, and Offline is the one case here
// that keeps the network down.
INSTANTIATE_TEST_SUITE_P(Modes, SecondaryStartUp,
                         ::testing::Values(StartCase{AdsMode::Test, true}, StartCase{AdsMode::Fail, true},
                                           StartCase{AdsMode::Offline, false}));

TEST_F(SecondaryAds, CachingBeforeTheStartIsRecordedAndIgnored) {
    installHeld();
    log.emplace(secondary());
    secondary().cacheInterstitial("Default");
    secondary().cacheRewardedVideo("Default");
    // The return value counts deliveries, so 1 shows that neither caching call queued a result to
    // arrive later.
    EXPECT_EQ(ads->deliverPending(), 1);  // only the start-up
    EXPECT_EQ(log->take(), Lines{"didInitialize true"});
    EXPECT_FALSE(secondary().hasInterstitial("Default"));
    EXPECT_EQ(secondary().calls(), (Lines{"cache interstitial Default", "cache rewarded Default"}));
}

TEST_F(SecondaryAds, CachesFillOrFailAsThePolicySays) {
    startHeld();
    secondary().cacheInterstitial("Level");
    secondary().cacheRewardedVideo("Level");
    // Results never arrive inside the call; they wait for the delivery below.
    EXPECT_TRUE(log->take().empty());
    ads->deliverPending();
    EXPECT_EQ(log->take(), (Lines{"didCacheInterstitial Level", "didCacheRewardedVideo Level"}));
    EXPECT_TRUE(secondary().hasInterstitial("Level"));
    EXPECT_TRUE(secondary().hasRewardedVideo("Level"));
    // Ads are cached per location, so filling "Level" leaves "Default" empty.
    EXPECT_FALSE(secondary().hasInterstitial("Default"));

    // The platform takes the reason as text, and this network reports it as its own error, NoFill.
    ads->setFail("No fill");
    secondary().cacheInterstitial("Other");
    secondary().cacheRewardedVideo("Other");
    ads->deliverPending();
    EXPECT_EQ(log->take(),
              (Lines{"didFailToLoadInterstitial Other NoFill", "didFailToLoadRewardedVideo Other NoFill"}));
}

TEST_F(SecondaryAds, ShowingWhatIsNotCachedFailsLater) {
    startHeld();
    secondary().showInterstitial("Default");
    secondary().showRewardedVideo("Default");
    EXPECT_TRUE(log->take().empty());
    ads->deliverPending();
    // A show without a cached ad reuses the load-failure events, with NotCached as the error.
    EXPECT_EQ(log->take(), (Lines{"didFailToLoadInterstitial Default NotCached",
                                  "didFailToLoadRewardedVideo Default NotCached"}));
    EXPECT_EQ(secondary().calls(), (Lines{"show interstitial Default", "show rewarded Default"}));
}

TEST_F(SecondaryAds, ANoToTheQuestionStopsTheDisplayAndKeepsTheAdCached) {
    startHeld();
    secondary().cacheInterstitial("Default");
    secondary().cacheRewardedVideo("Default");
    ads->deliverPending();
    log->take();
    std::vector<std::string> asked;
    // Returning false is the "no" that must stop the display.
    secondary().shouldDisplayInterstitial.add([&](const std::string& l) {
        asked.push_back("interstitial " + l);
        return false;
    });
    secondary().shouldDisplayRewardedVideo.add([&](const std::string& l) {
        asked.push_back("video " + l);
        return false;
    });
    secondary().showInterstitial("Default");
    secondary().showRewardedVideo("Default");
    EXPECT_TRUE(asked.empty());  // asked when the display comes, not inside the call
    ads->deliverPending();
    EXPECT_EQ(asked, (Lines{"interstitial Default", "video Default"}));
    // A refused display raises no event at all, not even a failure.
    EXPECT_TRUE(log->take().empty());
    EXPECT_FALSE(ads->coversScreen());
    EXPECT_TRUE(secondary().hasInterstitial("Default"));
    EXPECT_TRUE(secondary().hasRewardedVideo("Default"));
}

TEST_F(SecondaryAds, AnInterstitialDisplaysTakesClicksAndClosesThenAutoCachingReplacesIt) {
    startHeld();
    const Vec2 screen = engine.screenSize();
    const FullScreenAdLayout layout = fullScreenAdLayout(screen);
    secondary().setAutoCacheAds(true);  // started already: caches both at once
    ads->deliverPending();
    EXPECT_EQ(log->take(), (Lines{"didCacheInterstitial Default", "didCacheRewardedVideo Default"}));
    secondary().setAutoCacheAds(true);  // both cached: nothing more
    EXPECT_EQ(ads->pendingCount(), 0u);

    secondary().showInterstitial("Default");
    ads->deliverPending();
    EXPECT_EQ(log->take(), Lines{"didDisplayInterstitial Default"});
    // Displaying uses up the cached ad, which is why a replacement has to be loaded after closing.
    EXPECT_FALSE(secondary().hasInterstitial("Default"));
    ASSERT_NE(ads->fullScreenAd(), nullptr);
    EXPECT_EQ(ads->fullScreenAd()->kind, ScreenFullAd::Kind::SecondaryInterstitial);
    EXPECT_EQ(ads->fullScreenAd()->unitOrLocation, "Default");
    EXPECT_TRUE(ads->fullScreenAd()->closable);

    // A press on the ad's body counts as a click, and its events arrive with the next delivery.
    EXPECT_TRUE(ads->pointerPressed(centre(layout.body), screen));
    ads->deliverPending();
    EXPECT_EQ(log->take(), (Lines{"didPauseClickForConfirmation", "didClickInterstitial Default"}));

    EXPECT_TRUE(ads->pointerPressed(centre(layout.closeButton), screen));
    // The screen is free as soon as the button is pressed, although the closing events are still
    // pending.
    EXPECT_FALSE(ads->coversScreen());
    ads->deliverPending();
    // The replacement loads after the close and dismiss events. The rewarded video was never shown
    // and is still cached, so it is not loaded again.
    EXPECT_EQ(log->take(), (Lines{"didCloseInterstitial Default", "didDismissInterstitial Default",
                                  "didCacheInterstitial Default"}));
    EXPECT_TRUE(secondary().hasInterstitial("Default"));
}

TEST_F(SecondaryAds, WithoutAutoCachingAClosedInterstitialIsNotReplaced) {
    startHeld();
    secondary().cacheInterstitial("Default");
    ads->deliverPending();
    secondary().showInterstitial("Default");
    ads->deliverPending();
    ads->closeShown();
    ads->deliverPending();
    EXPECT_EQ(ads->pendingCount(), 0u);
    EXPECT_FALSE(secondary().hasInterstitial("Default"));
}

TEST_F(SecondaryAds, AutoCachingOnBeforeTheStartCachesBothWhenItStarts) {
    installHeld();
    log.emplace(secondary());
    secondary().setAutoCacheAds(true);
    // Just the start-up is pending: switching auto-caching on early queues no loads.
    EXPECT_EQ(ads->pendingCount(), 1u);
    ads->deliverPending();
    EXPECT_EQ(log->take(), Lines{"didInitialize true"});
    // The start-up queues the two loads while it is being delivered, and they wait for this second
    // round.
    ads->deliverPending();
    EXPECT_EQ(log->take(), (Lines{"didCacheInterstitial Default", "didCacheRewardedVideo Default"}));
    EXPECT_TRUE(secondary().calls().empty());  // the network's own caching is not a call
}

TEST_F(SecondaryAds, ARewardedVideoCountsDownPaysItsRewardAndCloses) {
    // Runs on engine time with a person as viewer, so results come as frames pass and the test
    // waits with runUntil instead of delivering by hand.
    install({.viewer = AdsViewer::Person});
    log.emplace(secondary());
    ASSERT_TRUE(runUntil([&] { return secondary().isInitialized(); }));
    secondary().cacheRewardedVideo("Default");
    ASSERT_TRUE(runUntil([&] { return secondary().hasRewardedVideo("Default"); }));
    log->take();
    secondary().showRewardedVideo("Default");
    engine.frame();
    EXPECT_EQ(log->take(), (Lines{"willDisplayVideo Default", "didDisplayRewardedVideo Default"}));
    ASSERT_NE(ads->fullScreenAd(), nullptr);
    EXPECT_EQ(ads->fullScreenAd()->kind, ScreenFullAd::Kind::SecondaryRewarded);
    // Back is refused while the countdown runs; once the reward has been paid, the same call
    // closes the ad.
    EXPECT_FALSE(ads->backPressed());
    const Vec2 screen = engine.screenSize();
    ads->pointerPressed(centre(fullScreenAdLayout(screen).body), screen);
    engine.frame();
    EXPECT_EQ(log->take(), Lines{"didClickRewardedVideo Default"});
    // Stops at the first new event, which must be the reward: nothing else may be logged during
    // the countdown.
    ASSERT_TRUE(runUntil([&] { return !log->lines.empty(); }));
    EXPECT_EQ(log->take(), Lines{"didCompleteRewardedVideo Default 10"});
    EXPECT_TRUE(ads->backPressed());
    engine.frame();
    EXPECT_EQ(log->take(), (Lines{"didCloseRewardedVideo Default", "didDismissRewardedVideo Default"}));
}

TEST_F(SecondaryAds, AScenarioRewardPaysItsAmountRounded) {
    startHeld();
    secondary().cacheRewardedVideo("Default");
    ads->deliverPending();
    secondary().showRewardedVideo("Default");
    ads->deliverPending();
    log->take();
    // 3.6 becomes 4, where truncation would give 3. The event has no field for the reward's type,
    // so the second argument does not show up in it.
    EXPECT_TRUE(ads->rewardShown(3.6, "ignored"));
    ads->deliverPending();
    EXPECT_EQ(log->take(), Lines{"didCompleteRewardedVideo Default 4"});
}

TEST_F(SecondaryAds, ADisplayDoesNotCoverAnotherAd) {
    startHeld();
    secondary().cacheInterstitial("Default");
    ads->deliverPending();
    log->take();
    // The primary network's ad takes the screen first, so the secondary display finds it occupied
    // when its turn comes.
    auto primaryAd = loadedInterstitial();
    primaryAd->show();
    secondary().showInterstitial("Default");
    ads->deliverPending();
    // The blocked display is dropped without a failure event, and its ad stays cached for a later
    // show.
    EXPECT_TRUE(log->take().empty());
    EXPECT_EQ(ads->fullScreenAd()->kind, ScreenFullAd::Kind::Interstitial);
    EXPECT_TRUE(secondary().hasInterstitial("Default"));
}

// ---------------------------------------------------------------- what tests and scenarios make it do

TEST_F(SecondaryAds, ItsOwnLoadPolicyFailsWithEachErrorNameWhateverThePlatformSays) {
    startHeld();
    for (AdError error : allAdErrors()) {
        SCOPED_TRACE(adErrorName(error));
        // Names must survive the round trip, since parseAdError() has to turn each printed name
        // back into the same error.
        EXPECT_EQ(parseAdError(adErrorName(error)), error);
        secondary().setLoadsFail(error);
        secondary().cacheInterstitial("Default");
        secondary().cacheRewardedVideo("Default");
        ads->deliverPending();
        const std::string name(adErrorName(error));
        EXPECT_EQ(log->take(), (Lines{"didFailToLoadInterstitial Default " + name,
                                      "didFailToLoadRewardedVideo Default " + name}));
    }
    EXPECT_EQ(parseAdError("Nope"), std::nullopt);
    ads->setFail("No fill");  // the platform's policy no longer decides this network's loads
    secondary().setLoadsFill();
    secondary().cacheInterstitial("Default");
    ads->deliverPending();
    EXPECT_EQ(log->take(), Lines{"didCacheInterstitial Default"});
}

TEST_F(SecondaryAds, TheStartResultDecidesTheStartUpOrStartsItAgain) {
    installHeld();
    log.emplace(secondary());
    // Set while the start-up is still pending, this changes its outcome and does not queue another
    // one.
    secondary().setStartResult(false);
    ads->deliverPending();
    EXPECT_EQ(log->take(), Lines{"didInitialize false"});
    EXPECT_FALSE(secondary().isInitialized());
    secondary().setAutoCacheAds(true);
    secondary().setStartResult(true);  // started already: it starts again
    EXPECT_TRUE(log->take().empty());
    ads->deliverPending();
    EXPECT_EQ(log->take(), Lines{"didInitialize true"});
    EXPECT_TRUE(secondary().isInitialized());
    // Auto-caching was switched on while the network was down, so its loads follow the successful
    // restart, one delivery later.
    ads->deliverPending();
    EXPECT_EQ(log->take(), (Lines{"didCacheInterstitial Default", "didCacheRewardedVideo Default"}));
}

TEST_F(SecondaryAds, AClickOnTheAdOnScreenEndsAsAsked) {
    startHeld();
    std::string whyNot;
    EXPECT_FALSE(ads->clickSecondaryShown(SecondaryClick::Recorded, AdError::Internal, &whyNot));
    EXPECT_EQ(whyNot, "no ad is on screen");
    auto primaryAd = loadedInterstitial();
    primaryAd->show();
    EXPECT_FALSE(ads->clickSecondaryShown(SecondaryClick::Recorded, AdError::Internal, &whyNot));
    EXPECT_EQ(whyNot, "the ad on screen is the primary network's");
    // Frees the screen, since a secondary ad would not display over the primary one.
    ads->closeShown();

    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "interstitial");
        video ? secondary().cacheRewardedVideo("Default") : secondary().cacheInterstitial("Default");
        ads->deliverPending();
        video ? secondary().showRewardedVideo("Default") : secondary().showInterstitial("Default");
        ads->deliverPending();
        log->take();
        const std::string click = video ? "didClickRewardedVideo Default" : "didClickInterstitial Default";
        // The three outcomes give four lines: Recorded logs the click, Confirmed logs the pause
        // and then the click, and NotRecorded logs just the failure with its error. Interstitials
        // and videos share the pause and failure events and differ in the click event.
        EXPECT_TRUE(ads->clickSecondaryShown(SecondaryClick::Recorded));
        EXPECT_TRUE(ads->clickSecondaryShown(SecondaryClick::Confirmed));
        EXPECT_TRUE(ads->clickSecondaryShown(SecondaryClick::NotRecorded, AdError::BadLink));
        ads->deliverPending();
        EXPECT_EQ(log->take(), (Lines{click, "didPauseClickForConfirmation", click,
                                      "didFailToRecordClick Default BadLink"}));
        EXPECT_TRUE(ads->coversScreen()) << "a click leaves the ad on screen";
        // Closes the ad and drops its closing events so that the video pass starts with a free
        // screen and an empty log.
        ads->closeShown();
        ads->deliverPending();
        log->take();
    }
}

}  // namespace
}  // namespace eyrie::testing
