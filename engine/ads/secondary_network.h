// The simulated secondary ad network: it starts itself (what it needs for that is outside the game)
// and reports it with didInitialize; interstitials and rewarded videos are cached and shown by
// named location; automatic caching keeps an ad cached after each show; a data-use consent is
// recorded. Before it displays an ad it asks its two questions; with nobody answering it displays.
// Its nineteen events are raised later, on the frame loop, by the AdPlatform.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/network_event.h"

namespace eyrie {

class AdPlatform;

// The network's failure reasons; log lines write their names (adErrorName).
enum class AdError { NoFill, NotCached, Offline, Internal, BadLink };
std::string_view adErrorName(AdError error);  // "NoFill", "NotCached", "Offline", "Internal", "BadLink"
std::optional<AdError> parseAdError(std::string_view name);
std::span<const AdError> allAdErrors();

// How a click on one of its ads ends: recorded at once, recorded after the network paused it to ask
// the viewer for confirmation, or not recorded (with the reason).
enum class SecondaryClick { Recorded, Confirmed, NotRecorded };

enum class DataUseConsent { Unset, NonBehavioral, Behavioral };

class SecondaryAdNetwork {
  public:
    static constexpr std::string_view kDefaultLocation = "Default";

    explicit SecondaryAdNetwork(AdPlatform& platform) : platform_(platform) {}

    bool isInitialized() const { return initialized_; }
    void setAutoCacheAds(bool on);
    bool autoCacheAds() const { return autoCache_; }
    void setDataUseConsent(DataUseConsent consent) { consent_ = consent; }
    DataUseConsent dataUseConsent() const { return consent_; }

    void cacheInterstitial(std::string_view location);
    bool hasInterstitial(std::string_view location) const;
    void showInterstitial(std::string_view location);  // not cached: fails to load with NotCached
    void cacheRewardedVideo(std::string_view location);
    bool hasRewardedVideo(std::string_view location) const;
    void showRewardedVideo(std::string_view location);

    // The events, with what they pass.
    NetworkEvent<bool> didInitialize;
    NetworkEvent<std::string, AdError> didFailToLoadInterstitial;
    NetworkEvent<std::string> didDismissInterstitial;
    NetworkEvent<std::string> didCloseInterstitial;
    NetworkEvent<std::string> didClickInterstitial;
    NetworkEvent<std::string> didCacheInterstitial;
    NetworkQuestion<std::string> shouldDisplayInterstitial;
    NetworkEvent<std::string> didDisplayInterstitial;
    NetworkEvent<std::string, AdError> didFailToRecordClick;
    NetworkEvent<std::string, AdError> didFailToLoadRewardedVideo;
    NetworkEvent<std::string> didDismissRewardedVideo;
    NetworkEvent<std::string> didCloseRewardedVideo;
    NetworkEvent<std::string> didClickRewardedVideo;
    NetworkEvent<std::string> didCacheRewardedVideo;
    NetworkQuestion<std::string> shouldDisplayRewardedVideo;
    NetworkEvent<std::string, int> didCompleteRewardedVideo;
    NetworkEvent<std::string> didDisplayRewardedVideo;
    NetworkEvent<> didPauseClickForConfirmation;
    NetworkEvent<std::string> willDisplayVideo;

    // ---- what tests and scenarios make it do (a real network decides these itself)
    // How its pending and later loads end, whatever the platform's fill policy says.
    void setLoadsFill() { loadPolicy_ = LoadPolicy{true, AdError::NoFill}; }
    void setLoadsFail(AdError error) { loadPolicy_ = LoadPolicy{false, error}; }
    // What its start-up reports. Before the start-up was raised this decides its report; after it,
    // the network starts again and reports `ok` at the next update.
    void setStartResult(bool ok);

    // What was asked of it in this run ("cache interstitial Default", "show rewarded Default", ...).
    const std::vector<std::string>& calls() const { return calls_; }
    int rewardPerVideo() const { return rewardPerVideo_; }

  private:
    friend class AdPlatform;
    void started();  // the start-up, raised by the platform
    void startCache(bool video, const std::string& location);
    void cacheMissing();  // automatic caching: both kinds at the default location
    void display(bool video, const std::string& location);
    void closed(bool video, const std::string& location);
    void clicked(bool video, const std::string& location);  // a person's touch
    void click(bool video, const std::string& location, SecondaryClick how, AdError error);
    void postClickRecorded(bool video, const std::string& location);
    void postClickPaused();
    void postClickFailed(const std::string& location, AdError error);
    void report(bool ok);  // the start-up's outcome
    void rewarded(const std::string& location, int amount);

    AdPlatform& platform_;
    struct LoadPolicy {
        bool fills;
        AdError error;
    };
    std::optional<LoadPolicy> loadPolicy_;
    std::optional<bool> startResult_;
    bool startRaised_ = false;
    bool initialized_ = false;
    bool autoCache_ = false;
    DataUseConsent consent_ = DataUseConsent::Unset;
    std::vector<std::string> cachedInterstitials_, cachedVideos_;
    std::vector<std::string> loadingInterstitials_, loadingVideos_;
    std::vector<std::string> calls_;
    int rewardPerVideo_ = 10;
};

}  // namespace eyrie
