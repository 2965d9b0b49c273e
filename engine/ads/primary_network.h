// The simulated primary ad network: start-up with its mediation adapters' status, the global request
// configuration, requests that name test devices, banners at six positions, the medium rectangle,
// interstitials, rewarded ads and native ads (native_ad.h). Every outcome arrives later as an event, raised
// on the frame loop by the AdPlatform (never inside the call that caused it); how soon, and whether loads
// fill or fail, is the platform's mode (ad_platform.h).
//
//   auto banner = network.createBanner(unit, AdSize::Banner, AdPosition::Top);
//   banner->OnAdLoaded.add([](const AdObject&, const AdEventArgs&) { ... });
//   banner->loadAd(request);   // shown by the network as soon as it has loaded
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/ad_layout.h"
#include "engine/ads/native_ad.h"
#include "engine/ads/network_event.h"
#include "engine/core.h"

namespace eyrie {

class AdPlatform;

// ---- requests

struct RequestConfiguration {
    std::optional<bool> tagForChildDirectedTreatment;  // unset: the network's default
    std::vector<std::string> testDeviceIds;
};

struct AdRequest {
    std::vector<std::string> testDevices;  // devices that are served test ads
};

// One load the network was asked for, as it saw it (tests and the inspector read these).
struct AdRequestRecord {
    std::string kind;  // "banner", "interstitial", "rewarded", "native"
    std::string unitId;
    AdRequest request;
    RequestConfiguration configuration;  // the global configuration at the time of the load
    std::uint64_t objectId = 0;          // the ad object that loaded (AdObject::id)
    bool unifiedNative = false;          // native: the loader asked for the unified native format
};

// ---- start-up

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
    AdapterState state = AdapterState::Ready;
    std::string description;
    int latencyMs = 0;
};
// In the order the network lists them.
using AdapterStatusMap = std::vector<std::pair<std::string, AdapterStatus>>;

// ---- event arguments

struct AdEventArgs {};
struct AdFailedArgs {
    std::string message;
};
struct Reward {
    double amount = 0;
    std::string type;
};
class NativeAd;
struct NativeAdArgs {
    std::shared_ptr<NativeAd> nativeAd;
};

// Where an ad object is in its life. Loaded stays true for a banner while it is on screen.
enum class AdState { Created, Loading, Loaded, Failed, Showing, Closed, Destroyed };
std::string_view adStateName(AdState state);

// What every ad object has: its unit and its state. Handlers receive it as the sender.
class AdObject {
  public:
    virtual ~AdObject();
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    const std::string& unitId() const { return unitId_; }
    // Unique within the run of the platform, from 1 in created order.
    std::uint64_t id() const { return id_; }
    AdState state() const { return state_; }
    bool destroyed() const { return state_ == AdState::Destroyed; }

  protected:
    AdObject(AdPlatform& platform, std::string unitId);
    AdPlatform* platform() const;  // null once the platform is gone (its engine ended)

    std::weak_ptr<AdPlatform*> platform_;
    std::weak_ptr<AdObject> self_;  // set by the network that made it: its pending events keep it alive
    std::string unitId_;
    std::uint64_t id_ = 0;
    AdState state_ = AdState::Created;
    friend class AdPlatform;
};

template <class Args>
using AdEvent = NetworkEvent<const AdObject&, const Args&>;

// A banner or the medium rectangle. Once loaded it is on screen until hidden or destroyed; a later
// successful load (a refresh) keeps it where it is.
class BannerAd : public AdObject {
  public:
    BannerAd(AdPlatform& platform, std::string unitId, AdSize size, AdPosition position);

    AdEvent<AdEventArgs> OnAdLoaded;
    AdEvent<AdFailedArgs> OnAdFailedToLoad;
    AdEvent<AdEventArgs> OnAdOpening;
    AdEvent<AdEventArgs> OnAdClosed;
    AdEvent<AdEventArgs> OnAdLeavingApplication;

    void loadAd(const AdRequest& request);
    void show();  // after a hide; a banner that has not loaded shows once it loads
    void hide();
    void destroy();  // off the screen for good; its pending events are dropped

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool hidden() const { return hidden_; }
    bool onScreen() const;  // loaded, not hidden, not destroyed

  private:
    AdSize size_;
    AdPosition position_;
    bool hidden_ = false;
    friend class AdPlatform;
};

class InterstitialAd : public AdObject {
  public:
    InterstitialAd(AdPlatform& platform, std::string unitId);

    AdEvent<AdEventArgs> OnAdLoaded;
    AdEvent<AdFailedArgs> OnAdFailedToLoad;
    AdEvent<AdEventArgs> OnAdOpening;
    AdEvent<AdEventArgs> OnAdClosed;
    AdEvent<AdEventArgs> OnAdLeavingApplication;

    void loadAd(const AdRequest& request);
    bool isLoaded() const { return state_ == AdState::Loaded; }
    void show();  // covers the screen; does nothing unless loaded
    void destroy();
};

class RewardedAd : public AdObject {
  public:
    RewardedAd(AdPlatform& platform, std::string unitId);

    AdEvent<AdEventArgs> OnAdLoaded;
    AdEvent<AdFailedArgs> OnAdFailedToLoad;
    AdEvent<AdEventArgs> OnAdOpening;
    AdEvent<AdFailedArgs> OnAdFailedToShow;
    AdEvent<Reward> OnUserEarnedReward;
    AdEvent<AdEventArgs> OnAdClosed;

    void loadAd(const AdRequest& request);
    bool isLoaded() const { return state_ == AdState::Loaded; }
    // Covers the screen; the reward comes after a 5-second countdown, then it can be closed. Showing
    // one that has not loaded raises a failure to show.
    void show();
    const Reward& reward() const { return reward_; }  // what watching it pays

  private:
    Reward reward_;
    friend class AdPlatform;
};

class NativeAdLoader : public AdObject {
  public:
    NativeAdLoader(AdPlatform& platform, std::string unitId, bool unifiedNative);

    AdEvent<NativeAdArgs> OnUnifiedNativeAdLoaded;
    AdEvent<AdFailedArgs> OnAdFailedToLoad;

    void loadAd(const AdRequest& request);  // each load delivers one ad or one failure
    bool unifiedNative() const { return unifiedNative_; }

  private:
    bool unifiedNative_;
};

// The network's global calls.
class PrimaryAdNetwork {
  public:
    explicit PrimaryAdNetwork(AdPlatform& platform) : platform_(platform) {}

    // Starts the network; `onComplete` receives the adapters' status later, on the frame loop.
    void initialize(std::function<void(const AdapterStatusMap&)> onComplete);
    bool initialized() const { return initialized_; }
    void setIOSAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
    bool iOSAppPauseOnBackground() const { return pauseOnBackground_; }
    void setRequestConfiguration(RequestConfiguration configuration);
    const RequestConfiguration& requestConfiguration() const { return configuration_; }
    int configurationInstalls() const { return configurationInstalls_; }  // every call counts

    std::shared_ptr<BannerAd> createBanner(std::string unitId, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitial(std::string unitId);
    std::shared_ptr<RewardedAd> createRewarded(std::string unitId);
    std::shared_ptr<NativeAdLoader> createNativeAdLoader(std::string unitId, bool unifiedNative = true);

    // Every load asked for in this run, in order.
    const std::vector<AdRequestRecord>& requests() const { return requests_; }

  private:
    friend class AdPlatform;
    friend class BannerAd;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class NativeAdLoader;
    AdRequestRecord& record(std::string kind, const AdObject& object, const AdRequest& request);

    AdPlatform& platform_;
    bool initialized_ = false;
    bool pauseOnBackground_ = false;
    RequestConfiguration configuration_;
    int configurationInstalls_ = 0;
    std::vector<AdRequestRecord> requests_;
};

}  // namespace eyrie
