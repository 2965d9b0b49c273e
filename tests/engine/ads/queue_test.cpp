// The event queue: when outcomes are raised, in which order, and what is dropped or kept.
#include "tests/engine/ads/ads_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

using AdsQueue = AdsTest;

TEST_F(AdsQueue, AnOutcomeIsNeverRaisedInsideTheCallButInTheFrameItIsDue) {
    install();
    auto ad = loadedInterstitial();
    bool inCall = false;
    int openedInCall = 0;
    std::uint64_t openedFrame = 0;
    ad->OnAdOpening.add([&](const AdObject&, const AdEventArgs&) {
        // The bool adds 1 only when the handler runs while show() is still on the stack, so a
        // synchronous raise would leave this count above zero.
        openedInCall += inCall;
        openedFrame = engine.clock().frameCount();
    });
    std::uint64_t shownFrame = 0;
    duringNextFrame([&] {
        shownFrame = engine.clock().frameCount();
        inCall = true;
        ad->show();
        inCall = false;
    });
    EXPECT_EQ(openedInCall, 0);
    // Due at once: raised by the update of the frame whose onFrame asked for it.
    EXPECT_EQ(openedFrame, shownFrame);

    // Asked for outside a frame (a test, a tool): raised by the next frame's update.
    ads->closeShown();
    int closed = 0;
    // Subscribing after closeShown() is still in time, because the close is only queued until the
    // next frame's update.
    ad->OnAdClosed.add([&](const AdObject&, const AdEventArgs&) { ++closed; });
    EXPECT_EQ(closed, 0);
    engine.frame();
    EXPECT_EQ(closed, 1);
}

// One row of the timed-load table. When `fills` is true the load must end Loaded and `message`
// stays empty; otherwise it must end Failed with exactly `message`. `earliest` and `latest` are
// inclusive bounds.
struct TimedCase {
    AdsMode mode;
    std::optional<std::string> failWith;  // setFail before the load
    bool fills;
    std::string message;
    double earliest, latest;  // seconds after the load
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Two rows share
// the Test mode, so the failure text is what tells them apart.
void PrintTo(const TimedCase& c, std::ostream* out) {
    *out << adsModeName(c.mode) << (c.failWith ? " failing with " + test_names::caseText(*c.failWith) : "");
}

class AdsTimedDelays : public AdsTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(AdsTimedDelays, LoadsEndAfterTheModesDelayWithItsOutcome) {
    const TimedCase& c = GetParam();
    // A fixed seed makes the drawn delays the same on every run, so a bound cannot fail now and
    // then.
    install({.mode = c.mode, .seed = 7});
    if (c.failWith)
        ads->setFail(*c.failWith);
    // Outcomes are raised by a frame's update, so one that falls due between two frames is seen up
    // to one frame late. The upper bound below allows for that.
    const double frame = engine.settings().fixedFrameTime;
    // Several loads, each timed from its own request, so the random delays cover the range.
    for (int i = 0; i < 8; ++i) {
        auto ad = primary().createBanner("unit", AdSize::Banner, AdPosition::Top);
        std::optional<double> loadedAt, failedAt;
        std::string message;
        ad->OnAdLoaded.add([&](const AdObject&, const AdEventArgs&) { loadedAt = now(); });
        ad->OnAdFailedToLoad.add([&](const AdObject&, const AdFailedArgs& a) {
            failedAt = now();
            message = a.message;
        });
        // The clock is read before the load and again inside the handler, so the difference is the
        // delay of this load alone, however many frames earlier rounds used.
        const double askedAt = now();
        ad->loadAd(request);
        EXPECT_EQ(ad->state(), AdState::Loading);
        // 200 frames are over three seconds at 60 frames a second, well past the longest delay of
        // 1.5 seconds. The assertion also guarantees that one of the two times is set before it is
        // read.
        ASSERT_TRUE(runUntil([&] { return loadedAt || failedAt; }, 200));
        const double delay = (loadedAt ? *loadedAt : *failedAt) - askedAt;
        EXPECT_GE(delay, c.earliest - 1e-9);
        EXPECT_LE(delay, c.latest + frame + 1e-9);
        EXPECT_EQ(loadedAt.has_value(), c.fills);
        EXPECT_EQ(ad->state(), c.fills ? AdState::Loaded : AdState::Failed);
        EXPECT_EQ(message, c.message);
    }
}

// The third row keeps the Test mode but expects a failure, since setFail overrides the mode's own
// outcome. The offline row has equal bounds: its delay is fixed, so at 60 frames a second anything
// from 0.1 to about 0.117 seconds passes.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdsTimedDelays,
    ::testing::Values(TimedCase{AdsMode::Test, {}, true, "", 0.5, 1.5},
                      TimedCase{AdsMode::Fail, {}, false, "No fill", 0.5, 1.5},
                      TimedCase{AdsMode::Test, "Internal error", false, "Internal error", 0.5, 1.5},
                      TimedCase{
                          AdsMode::Offline, {}, false, "Network error: the device is offline", 0.1, 0.1}));

TEST_F(AdsQueue, DelaysComeFromTheSeedAndLeaveTheGamesRandomSequenceAlone) {
    install({.seed = 42});
    std::vector<double> delays;
    delays.reserve(20);
    for (int i = 0; i < 20; ++i)
        delays.push_back(ads->loadDelay());
    for (double d : delays) {
        EXPECT_GE(d, 0.5);
        EXPECT_LE(d, 1.5);
    }
    // The delays lie in a range one second wide, so a spread above 0.3 over twenty draws rules out
    // a constant or nearly constant delay.
    EXPECT_GT(
        *std::max_element(delays.begin(), delays.end()) - *std::min_element(delays.begin(), delays.end()),
        0.3);
    // The same seed gives the same delays: a second platform's generator starts where the first did.
    AdPlatform again(engine, {.seed = 42});
    AdPlatform other(engine, {.seed = 43});
    // This must be the first draw from `again`, as it is compared with the first draw of the
    // installed platform; a later one would be at another place in the sequence.
    EXPECT_EQ(again.loadDelay(), delays[0]);
    EXPECT_NE(other.loadDelay(), delays[0]);
    // A fresh generator with the engine's seed stands for a game that has drawn nothing. If
    // creating the platforms or drawing the 23 delays had used the engine's generator even once,
    // the next bits would differ.
    Random untouched(engine.settings().seed);
    EXPECT_EQ(engine.random().nextBits(), untouched.nextBits());
}

TEST_F(AdsQueue, TheFillPolicyAppliesToLoadsAlreadyPending) {
    install({.mode = AdsMode::Fail});
    auto ad = primary().createInterstitial("inter");
    ad->loadAd(request);
    ads->setFill();
    // The load was asked for under the Fail mode, yet it fills: the outcome is chosen when the
    // load falls due. The 120 frames, two seconds, cover the longest delay.
    EXPECT_TRUE(runUntil([&] { return ad->isLoaded(); }, 120));
}

struct HeldCase {
    AdsMode mode;
    bool fills;
    std::string message;
};
void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << adsModeName(c.mode);
}

class AdsHeldDefaults : public AdsTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(AdsHeldDefaults, HeldLoadsWaitForDeliveryAndEndAsTheModeSays) {
    installHeld(GetParam().mode);
    auto ad = primary().createRewarded("reward");
    std::string failure;
    ad->OnAdFailedToLoad.add([&](const AdObject&, const AdFailedArgs& a) { failure = a.message; });
    ad->loadAd(request);
    engine.runFrames(300);  // five seconds: nothing comes by itself
    EXPECT_EQ(ad->state(), AdState::Loading);
    // The filter looks at the primary network's lines only, so the check is about this ad and not
    // the secondary network's start-up, which is queued as well.
    EXPECT_TRUE(raisedWith("primary").empty());
    ads->deliverPending();
    EXPECT_EQ(ad->isLoaded(), GetParam().fills);
    EXPECT_EQ(failure, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AdsHeldDefaults,
    ::testing::Values(HeldCase{AdsMode::Test, true, ""}, HeldCase{AdsMode::Fail, false, "No fill"},
                      HeldCase{AdsMode::Offline, false, "Network error: the device is offline"}));

TEST_F(AdsQueue, AHeldLoadEndsAsThePolicyIsWhenDeliveredNotWhenAsked) {
    installHeld();
    ads->deliverPending();  // the secondary network's start-up
    auto first = primary().createInterstitial("a");
    first->loadAd(request);
    ads->setFail("No fill");
    // The count is exactly 1 because the start-up event was delivered beforehand; otherwise it
    // would be 2.
    EXPECT_EQ(ads->deliverPending(), 1);
    EXPECT_EQ(first->state(), AdState::Failed);

    auto second = primary().createInterstitial("b");
    second->loadAd(request);
    ads->setFill();
    ads->deliverPending();
    EXPECT_TRUE(second->isLoaded());
    // The raised lines are kept across deliveries, so this compares the whole history since
    // installation, in order. It also shows that neither policy change raised a line itself.
    EXPECT_EQ(ads->raised(), (std::vector<std::string>{"secondary didInitialize true",
                                                       "primary interstitial failed to load: No fill",
                                                       "primary interstitial loaded"}));
}

TEST_F(AdsQueue, HeldEventsCausedByHandlersWaitForTheNextDelivery) {
    installHeld();
    auto ad = primary().createInterstitial("inter");
    int opened = 0;
    // The handler captures `ad` by reference. A captured copy of the shared pointer, stored in the
    // ad's own event, would make the ad own itself and never be freed.
    ad->OnAdLoaded.add([&](const AdObject& sender, const AdEventArgs&) {
        EXPECT_EQ(&sender, ad.get());
        ad->show();
    });
    ad->OnAdOpening.add([&](const AdObject&, const AdEventArgs&) { ++opened; });
    ad->loadAd(request);
    EXPECT_EQ(ads->deliverPending(), 2);  // the load and the secondary start-up
    EXPECT_EQ(opened, 0);
    // The opening that show() queued during the pass is still here: a delivery takes the entries
    // present when it starts, which keeps handlers that trigger each other from looping within one
    // call.
    EXPECT_EQ(ads->pendingCount(), 1u);
    EXPECT_EQ(ads->deliverPending(), 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(AdsQueue, TimedHandlersCausingEventsSeeThemInTheNextFrame) {
    install();
    auto ad = primary().createInterstitial("inter");
    std::uint64_t loadedFrame = 0, openedFrame = 0;
    ad->OnAdLoaded.add([&](const AdObject&, const AdEventArgs&) {
        loadedFrame = engine.clock().frameCount();
        ad->show();
    });
    ad->OnAdOpening.add(
        [&](const AdObject&, const AdEventArgs&) { openedFrame = engine.clock().frameCount(); });
    ad->loadAd(request);
    ASSERT_TRUE(runUntil([&] { return openedFrame != 0; }));
    // The load handler runs inside the update, so what it queues misses that pass. A show() from
    // onFrame comes before the update and is raised in the same frame instead.
    EXPECT_EQ(openedFrame, loadedFrame + 1);
}

TEST_F(AdsQueue, UpdateRaisesDueEntriesInQueueOrderAndLeavesTheRest) {
    install();
    auto shown = loadedInterstitial("shown");
    auto loading = primary().createInterstitial("loading");
    loading->loadAd(request);  // queued first, due later
    shown->show();             // queued second, due at once
    engine.frame();
    // An update that stopped at the first entry not yet due would never reach this opening, which
    // sits behind the pending load.
    EXPECT_EQ(raisedWith("opening").size(), 1u);
    EXPECT_EQ(loading->state(), AdState::Loading);
    ASSERT_TRUE(runUntil([&] { return loading->isLoaded(); }));
}

TEST_F(AdsQueue, ADestroyedObjectsPendingEventsAreDropped) {
    installHeld();
    // Clears the secondary network's start-up event, so the counts below concern the banner alone.
    ads->deliverPending();
    auto banner = primary().createBanner("b", AdSize::Banner, AdPosition::Bottom);
    int raised = 0;
    banner->OnAdLoaded.add([&](const AdObject&, const AdEventArgs&) { ++raised; });
    banner->loadAd(request);
    banner->destroy();
    // destroy() takes the entry out of the queue at once; it does not wait for a delivery to skip
    // it.
    EXPECT_EQ(ads->pendingCount(), 0u);
    EXPECT_EQ(ads->deliverPending(), 0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(banner->state(), AdState::Destroyed);
    banner->loadAd(request);  // a destroyed banner asks for nothing more
    EXPECT_EQ(ads->pendingCount(), 0u);
}

TEST_F(AdsQueue, AnObjectDestroyedByAHandlerLosesItsEventsOfThatSamePass) {
    installHeld();
    ads->deliverPending();
    auto first = primary().createInterstitial("first");
    auto second = primary().createInterstitial("second");
    int secondLoaded = 0;
    first->OnAdLoaded.add([&](const AdObject&, const AdEventArgs&) { second->destroy(); });
    second->OnAdLoaded.add([&](const AdObject&, const AdEventArgs&) { ++secondLoaded; });
    first->loadAd(request);
    second->loadAd(request);
    // Both loads were pending when the pass began, but only the first is raised and counted. This
    // depends on `first` being queued before `second`, so its handler runs while the other entry
    // still waits.
    EXPECT_EQ(ads->deliverPending(), 1);
    EXPECT_EQ(secondLoaded, 0);
}

TEST_F(AdsQueue, AnAdTheGameLetGoOfStillGetsItsEventsThenIsFreed) {
    installHeld();
    ads->deliverPending();
    auto ad = primary().createRewarded("reward");
    // A weak pointer watches the ad without owning it, so the expiry checks show who else keeps it
    // alive.
    const std::weak_ptr<RewardedAd> watch = ad;
    int loaded = 0;
    ad->OnAdLoaded.add([&](const AdObject& sender, const AdEventArgs&) {
        EXPECT_EQ(sender.unitId(), "reward");
        ++loaded;
    });
    ad->loadAd(request);
    // This drops the test's only reference, leaving the pending load to hold the old ad. The
    // replacement never loads, so it adds nothing to the delivery count.
    ad = primary().createRewarded("reward");  // replaced without destroy, as the game does
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(ads->deliverPending(), 1);
    EXPECT_EQ(loaded, 1);
    // Delivering the load released the last reference. The handler captures only `loaded`, so it
    // does not prolong the ad's life.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace eyrie::testing
