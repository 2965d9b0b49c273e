// The ad service's side of the secondary network: its nineteen handlers while the service's object
// is active, the log line of each, the caching kept going after a failure or a close, and the two
// display questions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/ad_service_run.h"

namespace eyrie::game {
namespace {

using Lines = std::vector<std::string>;

// Tests raise events directly on the network the service subscribed to and judge the handlers by
// log lines and recorded calls. Whole line lists are compared, so leftovers must be emptied with
// startNetwork() or take() before the next comparison.
class SecondaryEvents : public AdServiceRun {
  protected:
    // The entity that carries the service. Switching it off and on is how the last test ends and
    // renews the subscriptions.
    Entity* holder = nullptr;

    void SetUp() override {
        // The base set-up has to run first, since the next line dereferences the service's
        // instance.
        AdServiceRun::SetUp();
        holder = &AdsPluginScript::Instance()->entity();
    }

    SecondaryAdNetwork& network() { return ads->secondary(); }
    // Delivers everything waiting (the network's start-up among it) and forgets the log so far.
    void startNetwork() {
        // Delivery comes before the clear, so lines written while the start-up is delivered cannot
        // turn up in a test's first take().
        ads->deliverPending();
        engine.log().clear();
    }
    // The log lines written since the last take.
    Lines take() {
        Lines lines = engine.log().lines();
        engine.log().clear();
        return lines;
    }
    // Matches the whole call text, so requests for another kind of ad or another location are not
    // counted. The call record is not emptied by take(), which makes this a running total for the
    // test.
    std::size_t cacheRequests() const {
        std::size_t n = 0;
        for (const auto& call : ads->secondary().calls())
            n += call == "cache interstitial Default";
        return n;
    }
};

// One row: the label shown when it fails, the call that raises the event, and the single log line
// expected from it.
struct EventCase {
    const char* event;
    std::function<void(SecondaryAdNetwork&)> raise;
    const char* line;
};

// The table covers fourteen events, didInitialize with both of its values. The pause follows below
// it, and the two display questions and the interstitial's load failure and close have tests of
// their own: 14 + 1 + 2 + 2 makes the nineteen handlers.
TEST_F(SecondaryEvents, EveryEventLogsItsOwnLineWithItsArguments) {
    startNetwork();
    const EventCase cases[] = {
        {"didInitialize", [](auto& n) { n.didInitialize.raise(true); }, "didInitialize: True"},
        {"didInitialize false", [](auto& n) { n.didInitialize.raise(false); }, "didInitialize: False"},
        {"didDismissInterstitial", [](auto& n) { n.didDismissInterstitial.raise("Level"); },
         "didDismissInterstitial: Level"},
        {"didClickInterstitial", [](auto& n) { n.didClickInterstitial.raise("Level"); },
         "didClickInterstitial: Level"},
        {"didCacheInterstitial", [](auto& n) { n.didCacheInterstitial.raise("Default"); },
         "didCacheInterstitial: Default"},
        {"didDisplayInterstitial", [](auto& n) { n.didDisplayInterstitial.raise("Default"); },
         "didDisplayInterstitial: Default"},
        {"didFailToRecordClick", [](auto& n) { n.didFailToRecordClick.raise("Default", AdError::Offline); },
         "didFailToRecordClick: Offline at location: Default"},
        {"didFailToLoadRewardedVideo",
         [](auto& n) { n.didFailToLoadRewardedVideo.raise("Default", AdError::BadLink); },
         "didFailToLoadRewardedVideo: BadLink at location Default"},
        {"didDismissRewardedVideo", [](auto& n) { n.didDismissRewardedVideo.raise("Default"); },
         "didDismissRewardedVideo: Default"},
        {"didCloseRewardedVideo", [](auto& n) { n.didCloseRewardedVideo.raise("Default"); },
         "didCloseRewardedVideo: Default"},
        {"didClickRewardedVideo", [](auto& n) { n.didClickRewardedVideo.raise("Default"); },
         "didClickRewardedVideo: Default"},
        {"didCacheRewardedVideo", [](auto& n) { n.didCacheRewardedVideo.raise("Default"); },
         "didCacheRewardedVideo: Default"},
        {"didCompleteRewardedVideo", [](auto& n) { n.didCompleteRewardedVideo.raise("Default", 25); },
         "didCompleteRewardedVideo: reward 25 at location Default"},
        {"didDisplayRewardedVideo", [](auto& n) { n.didDisplayRewardedVideo.raise("Default"); },
         "didDisplayRewardedVideo: Default"},
        {"willDisplayVideo", [](auto& n) { n.willDisplayVideo.raise("Default"); },
         "willDisplayVideo: Default"},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.event);
        c.raise(network());
        // Each take() empties the log, so a handler that writes a second line fails in its own row
        // and not in the next one.
        EXPECT_EQ(take(), Lines{c.line});
    }
    // Neither the pause nor a completed video does anything else: no line, no reward, no request.
    network().didPauseClickForConfirmation.raise();
    EXPECT_EQ(take(), Lines{});
    // The table raised didCompleteRewardedVideo with 25, so a handler that paid out would show
    // here.
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(cacheRequests(), 0u);
}

TEST_F(SecondaryEvents, BothDisplayQuestionsAreAnsweredTrueAfterTheirLine) {
    startNetwork();
    for (int i = 0; i < 2; ++i) {
        // The value passed in is false, so a true answer has to come from the service's handler.
        // The last test shows the other side: with nobody subscribed, the value passed in comes
        // back.
        EXPECT_TRUE(network().shouldDisplayInterstitial.ask(false, "Default"));
        EXPECT_TRUE(network().shouldDisplayRewardedVideo.ask(false, "Menu"));
    }
    EXPECT_EQ(
        take(),
        (Lines{"shouldDisplayInterstitial @Default : True", "shouldDisplayRewardedVideo @Menu : True",
               "shouldDisplayInterstitial @Default : True", "shouldDisplayRewardedVideo @Menu : True"}));
}

TEST_F(SecondaryEvents, AnInterstitialThatKeepsFailingIsAskedForAfterEveryFailure) {
    startNetwork();
    // Set before the first request, so that one fails as well.
    network().setLoadsFail(AdError::NoFill);
    service().RequestDriftcove();
    for (std::size_t round = 1; round <= 3; ++round) {
        // One delivery brings one failure. The request made by its handler waits for the next
        // round, which is why each take() finds a single line.
        ads->deliverPending();
        EXPECT_EQ(take(), Lines{"didFailToLoadInterstitial: NoFill at location Default"});
        // RequestDriftcove() made the first request and each failure adds one: 2 after round 1, 4
        // after round 3.
        EXPECT_EQ(cacheRequests(), round + 1) << "the failure asked for the next one at once";
    }
    // A close asks again too, before its own line.
    network().didCloseInterstitial.raise("Default");
    // One first request, three after failures and one after the close.
    EXPECT_EQ(cacheRequests(), 5u);
    EXPECT_EQ(take(), Lines{"didCloseInterstitial: Default"});
}

TEST_F(SecondaryEvents, BeforeTheNetworkStartsAFailureOrCloseTurnsOnCachingFirst) {
    // startNetwork() is left out on purpose, so the start-up is still undelivered and the handlers
    // take their other path.
    ASSERT_FALSE(network().isInitialized());
    network().didFailToLoadInterstitial.raise("Default", AdError::NotCached);
    EXPECT_EQ(take(),
              (Lines{"Is Initialized: False", "didFailToLoadInterstitial: NotCached at location Default"}));
    EXPECT_TRUE(network().autoCacheAds());
    EXPECT_EQ(network().dataUseConsent(), DataUseConsent::NonBehavioral);
    network().didCloseInterstitial.raise("Default");
    // The network is still not initialized, so the close goes through the same check and logs its
    // result again.
    EXPECT_EQ(take(), (Lines{"Is Initialized: False", "didCloseInterstitial: Default"}));
    // Before the start both handlers only switch automatic caching on; neither asks for an ad
    // itself.
    EXPECT_EQ(cacheRequests(), 0u);
}

TEST_F(SecondaryEvents, WithAdsRemovedFailuresAndClosesLogButRequestNothing) {
    // Written after SetUp() has made the service, so this passes only if the stored value is
    // looked at after that.
    engine.store().setInt(ProgressKeys::RemoveAds, 1);
    // The pass without a start must come first, because nothing here can undo startNetwork().
    for (bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "not started");
        if (started)
            startNetwork();
        network().didFailToLoadInterstitial.raise("Default", AdError::Internal);
        network().didCloseInterstitial.raise("Default");
        // No "Is Initialized" line appears even before the start, unlike in the test above: with
        // ads removed the caching step is not reached.
        EXPECT_EQ(take(), (Lines{"didFailToLoadInterstitial: Internal at location Default",
                                 "didCloseInterstitial: Default"}));
        EXPECT_FALSE(network().autoCacheAds());
        EXPECT_TRUE(network().calls().empty());
    }
}

TEST_F(SecondaryEvents, SubscriptionsLastWhileTheServiceIsActive) {
    startNetwork();
    EXPECT_EQ(network().didInitialize.size(), 1u);
    EXPECT_EQ(network().shouldDisplayRewardedVideo.size(), 1u);
    EXPECT_EQ(network().didPauseClickForConfirmation.size(), 1u);

    // A copy in the next scene destroys itself and subscribes nothing.
    ASSERT_TRUE(engine.loadSceneNow("Second"));
    engine.frame();
    network().didCacheInterstitial.raise("Default");
    // A second subscriber would have written the line twice.
    EXPECT_EQ(take(), Lines{"didCacheInterstitial: Default"});

    holder->setActive(false);
    EXPECT_EQ(network().didInitialize.size(), 0u);
    EXPECT_EQ(network().willDisplayVideo.size(), 0u);
    network().didCacheInterstitial.raise("Default");
    network().didCloseInterstitial.raise("Default");
    // With no handler left the value passed in is returned and nothing is logged.
    EXPECT_TRUE(network().shouldDisplayInterstitial.ask(true, "Default"));
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(cacheRequests(), 0u);

    holder->setActive(true);
    network().didCacheInterstitial.raise("Default");
    EXPECT_EQ(take(), Lines{"didCacheInterstitial: Default"});
}

}  // namespace
}  // namespace eyrie::game
