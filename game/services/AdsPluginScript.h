// The ad service: the game's single gateway to advertising, on an object that survives every scene
// change (a later copy destroys itself). Every other script reaches it through `Instance()`. It
// drives the primary network's banners (six positions, one at a time), the medium rectangle,
// interstitials and rewarded ads, and two operations of the secondary network. Requests return at
// once; outcomes arrive later as network events, which the handlers below log. "RemoveAds" at
// exactly 1 switches banners, the rectangle, interstitials and the secondary network's caching off;
// it is read again on every call. The reward of a rewarded ad reaches the game only through
// `onRewardedAdComplete`, whose listeners the scenes configure. While its object is active the
// service listens to the secondary network's nineteen events: it logs them, answers the network's
// two display questions, and caches a new interstitial after a failed load or a close.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/core.h"

namespace eyrie::game {

class AdsPluginScript : public Component {
  public:
    static AdsPluginScript* Instance();
    static void setInstance(AdsPluginScript* service);

    Event onRewardedAdComplete;
    static inline const std::string removeAdsPrefs = "RemoveAds";

    // ---- operations
    void InitializeMobileAds();
    void RequestBannerTop() { requestBanner(AdSize::Banner, AdPosition::Top); }
    void RequestBannerTopLeft() { requestBanner(AdSize::Banner, AdPosition::TopLeft); }
    void RequestBannerTopRight() { requestBanner(AdSize::Banner, AdPosition::TopRight); }
    void RequestBannerBottomLeft() { requestBanner(AdSize::Banner, AdPosition::BottomLeft); }
    void RequestBannerBottomRight() { requestBanner(AdSize::Banner, AdPosition::BottomRight); }
    void RequestBannerBottom() { requestBanner(AdSize::SmartBanner, AdPosition::Bottom); }
    void RequestRectangle(AdPosition pos);
    void ShowBanner();
    void HideBanner();
    void ShowRectangleAd();
    void HideRectangleAd();
    void RequestInterstitial();
    bool isinterstitailaAvailable() const;
    void ShowInterstitial();
    void DestroyInterstitial();
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();
    void RequestDriftcove();
    void ShowDriftCove();

    // ---- the primary network's event handlers
    void HandleAdLoaded(const AdObject& sender, const AdEventArgs& args);
    void HandleAdFailedToLoad(const AdObject& sender, const AdFailedArgs& args);
    void HandleAdOpened(const AdObject& sender, const AdEventArgs& args);
    void HandleAdClosed(const AdObject& sender, const AdEventArgs& args);
    void HandleAdLeftApplication(const AdObject& sender, const AdEventArgs& args);
    void HandleInterstitialLoaded(const AdObject& sender, const AdEventArgs& args);
    void HandleInterstitialFailedToLoad(const AdObject& sender, const AdFailedArgs& args);
    void HandleInterstitialOpened(const AdObject& sender, const AdEventArgs& args);
    void HandleInterstitialClosed(const AdObject& sender, const AdEventArgs& args);
    void HandleInterstitialLeftApplication(const AdObject& sender, const AdEventArgs& args);
    void HandleRewardedAdLoaded(const AdObject& sender, const AdEventArgs& args);
    void HandleRewardedAdFailedToLoad(const AdObject& sender, const AdFailedArgs& args);
    void HandleRewardedAdOpening(const AdObject& sender, const AdEventArgs& args);
    void HandleRewardedAdFailedToShow(const AdObject& sender, const AdFailedArgs& args);
    void HandleRewardedAdClosed(const AdObject& sender, const AdEventArgs& args);
    void HandleUserEarnedReward(const AdObject& sender, const Reward& args);
    void HandleRectangleAdLoaded(const AdObject& sender, const AdEventArgs& args);
    void HandleRectangleAdFailedToLoad(const AdObject& sender, const AdFailedArgs& args);
    void HandleRectangleAdOpened(const AdObject& sender, const AdEventArgs& args);
    void HandleRectangleAdClosed(const AdObject& sender, const AdEventArgs& args);
    void HandleRectangleAdLeftApplication(const AdObject& sender, const AdEventArgs& args);

    // The four slots as the inspector and scenarios read them: "empty", "loading", "ready",
    // "failed", "showing", "closed" or "destroyed".
    std::string slotState(const std::shared_ptr<AdObject>& slot) const;
    const std::shared_ptr<BannerAd>& banner() const { return bannerView; }
    const std::shared_ptr<InterstitialAd>& currentInterstitial() const { return interstitial; }
    const std::shared_ptr<RewardedAd>& currentRewardedAd() const { return rewardedAd; }
    const std::shared_ptr<BannerAd>& rectangle() const { return rectangleAdBannerView; }

    // A reward amount as the log writes it: the shortest text that reads back as the same number.
    static std::string AmountText(double amount);

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onDeactivate() override;
    static void reflect(Reflector<AdsPluginScript>& r);

  private:
    static inline RunStatic<Ref<AdsPluginScript>> instance;
    std::shared_ptr<BannerAd> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<BannerAd> rectangleAdBannerView;
    bool showInterstitial = true;  // the secondary network's display questions are answered with these
    bool showRewardedVideo = true;

    // ---- the secondary network's events
    void SetupDelegates();
    void DeactivateDelegates();
    void didInitialize(bool status);
    void didFailToLoadInterstitial(const std::string& location, AdError error);
    void didDismissInterstitial(const std::string& location);
    void didCloseInterstitial(const std::string& location);
    void didClickInterstitial(const std::string& location);
    void didCacheInterstitial(const std::string& location);
    bool shouldDisplayInterstitial(const std::string& location);
    void didDisplayInterstitial(const std::string& location);
    void didFailToRecordClick(const std::string& location, AdError error);
    void didFailToLoadRewardedVideo(const std::string& location, AdError error);
    void didDismissRewardedVideo(const std::string& location);
    void didCloseRewardedVideo(const std::string& location);
    void didClickRewardedVideo(const std::string& location);
    void didCacheRewardedVideo(const std::string& location);
    bool shouldDisplayRewardedVideo(const std::string& location);
    void didCompleteRewardedVideo(const std::string& location, int reward);
    void didDisplayRewardedVideo(const std::string& location);
    void didPauseClickForConfirmation();
    void willDisplayVideo(const std::string& location);
    // Adds `handler` to one of the network's events or questions, remembering how to take it off.
    template <class Signal, class Result, class... Args>
    void subscribe(SecondaryAdNetwork& network, Signal SecondaryAdNetwork::*signal,
                   Result (AdsPluginScript::*handler)(Args...));

    bool adsRemoved() const;
    AdRequest CreateAdRequest();
    void AddLog(const std::string& text);
    void requestBanner(AdSize size, AdPosition position);
    void requestRectangleAt(std::int32_t position);  // content and scenarios name positions 0 to 5
    AdPlatform* platform();  // the run's networks; without them one log line, then silence
    PrimaryAdNetwork* primary();
    SecondaryAdNetwork* secondary();
    // A handler bound to this service that does nothing once the service is gone.
    template <class Args>
    std::function<void(const AdObject&, const Args&)> bind(void (AdsPluginScript::*handler)(const AdObject&,
                                                                                            const Args&));

    std::function<void(const AdapterStatusMap&)> initializationComplete_;
    // One entry per subscription to the secondary network, in subscription order.
    std::vector<std::function<void(SecondaryAdNetwork&)>> secondaryUnsubscribe_;
    bool duplicate_ = false;
    bool noPlatformLogged_ = false;
};

}  // namespace eyrie::game
