// Ad objects outliving their engine, and the names of modes, states and errors.
#include "tests/engine/ads/ads_fixture.h"

namespace eyrie::testing {
namespace {

TEST(AdsLifetime, AdObjectsOutlivingTheEngineDoNothing) {
    std::shared_ptr<BannerAd> banner;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    std::shared_ptr<NativeAdLoader> native;
    std::weak_ptr<RewardedAd> dropped;
    int raised = 0;
    const AdRequest request{{"device"}};
    {
        Engine engine{{.echoLog = false}};
        AdPlatform& ads = installAds(engine);
        banner = ads.primary().createBanner("b", AdSize::Banner, AdPosition::Top);
        interstitial = ads.primary().createInterstitial("i");
        rewarded = ads.primary().createRewarded("r");
        native = ads.primary().createNativeAdLoader("n");
        banner->OnAdLoaded.add([&](const AdObject&, const AdEventArgs&) { ++raised; });
        banner->loadAd(request);
        interstitial->loadAd(request);
        engine.runFrames(120);
        interstitial->show();  // on screen when the engine ends
        rewarded->loadAd(request);
        native->loadAd(request);
        // Let go of while its load is pending: only the queue holds it when the engine ends.
        auto lost = ads.primary().createRewarded("lost");
        lost->loadAd(request);
        dropped = lost;
        ads.secondary().setAutoCacheAds(true);
    }
    EXPECT_TRUE(dropped.expired());
    const int before = raised;
    banner->loadAd(request);
    banner->show();
    banner->hide();
    banner->destroy();
    EXPECT_FALSE(banner->onScreen());
    interstitial->loadAd(request);
    interstitial->show();
    interstitial->destroy();
    rewarded->loadAd(request);
    rewarded->show();
    native->loadAd(request);
    EXPECT_EQ(raised, before);
    // A new engine and platform are not the old one's.
    Engine next{{.echoLog = false}};
    AdPlatform& ads = installAds(next);
    banner->loadAd(request);
    EXPECT_EQ(ads.pendingCount(), 1u);  // only the secondary start-up
    banner.reset();
    interstitial.reset();
    next.runFrames(5);
}

TEST(AdsNames, ModesStatesAndErrorsHaveTheirNames) {
    for (AdsMode mode : {AdsMode::Test, AdsMode::Fail, AdsMode::Offline})
        EXPECT_EQ(parseAdsMode(adsModeName(mode)), mode);
    EXPECT_EQ(adsModeName(AdsMode::Offline), "offline");
    EXPECT_EQ(parseAdsMode("Test"), std::nullopt);
    EXPECT_EQ(parseAdsMode(""), std::nullopt);
    EXPECT_EQ(adStateName(AdState::Loaded), "loaded");
    EXPECT_EQ(adStateName(AdState::Destroyed), "destroyed");
    EXPECT_EQ(adErrorName(AdError::NotCached), "NotCached");
    EXPECT_EQ(adErrorName(AdError::BadLink), "BadLink");
}

}  // namespace
}  // namespace eyrie::testing
