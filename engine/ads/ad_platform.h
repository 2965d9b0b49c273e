// The simulated ad platform: both ad networks and the toast plugin of a run, as one engine system.
// Every network event waits in a queue and is raised in the system's update, on the frame loop,
// never inside the call that caused it; events that a handler causes wait for a later frame.
//
// Modes (`--ads`): test (loads fill 0.5 to 1.5 s of real time after they were asked for), fail (every
// load fails after the same delay, with a message), offline (loads fail after 0.1 s with a network
// error, adapters report not ready, the secondary network never initialises). Delivery: timed (the
// mode's delays) or held (scenarios and tests: nothing is raised until deliverPending, and loads end
// as the fill policy says when they are delivered). Viewer: who sits in front of full-screen ads;
// in a window the person, headless a patient viewer who closes interstitials after 2 s and watches
// rewarded ads to their reward, in held runs nobody (the scenario's `ads close` / `ads reward`).
//
//   AdPlatform& ads = installAds(engine, {.mode = AdsMode::Test});
//   ads.primary().createInterstitial(unit)->loadAd(request);
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ad_layout.h"
#include "engine/ads/primary_network.h"
#include "engine/ads/secondary_network.h"
#include "engine/ads/toast.h"
#include "engine/core.h"

namespace eyrie {

enum class AdsMode { Test, Fail, Offline };
std::optional<AdsMode> parseAdsMode(std::string_view text);  // "test", "fail", "offline"
std::string_view adsModeName(AdsMode mode);

enum class AdsDelivery { Timed, Held };
enum class AdsViewer { Person, Patient, Nobody };

struct AdsSettings {
    AdsMode mode = AdsMode::Test;
    AdsDelivery delivery = AdsDelivery::Timed;
    AdsViewer viewer = AdsViewer::Patient;
    bool toastPlugin = true;  // false: the run has no toast instance
    std::uint64_t seed = 1;   // the delays' own generator; the game's random sequence is never touched
};

// A banner or medium rectangle on screen now.
struct ScreenBanner {
    PixelRect rect;
    AdSize size;
    AdPosition position;
    std::string unitId;
};

// The full-screen ad on screen now.
struct ScreenFullAd {
    enum class Kind { Interstitial, Rewarded, SecondaryInterstitial, SecondaryRewarded };
    Kind kind;
    std::string unitOrLocation;
    double countdown = 0;       // rewarded: seconds left before the reward (real time)
    bool rewardEarned = false;  // rewarded: the reward was paid
    bool closable = true;       // interstitials at once; rewarded ads once the reward is paid
};

class AdPlatform : public EngineSystem {
  public:
    static constexpr double kRewardCountdown = 5.0;
    static constexpr double kPatientInterstitialSeconds = 2.0;

    AdPlatform(Engine& engine, AdsSettings settings);
    ~AdPlatform() override;

    // The run's platform, or null when none was installed.
    static AdPlatform* of(Engine& engine);

    const AdsSettings& settings() const { return settings_; }
    PrimaryAdNetwork& primary() { return primary_; }
    SecondaryAdNetwork& secondary() { return secondary_; }
    ToastPlugin* toast() { return toast_.get(); }

    // ---- what the game's screen shows (the window draws these over everything)
    std::vector<ScreenBanner> banners() const;
    const ScreenFullAd* fullScreenAd() const;
    bool coversScreen() const { return fullScreenAd() != nullptr; }

    // ---- the person in front of the window (pixels from the top-left corner)
    // True when the press was the ad's: on a full-screen ad (its close button closes it when it may
    // be closed), on a banner (a click on the banner) or on a visible part of a native ad that the
    // game registered (a click on that ad).
    bool pointerPressed(const Vec2& point, const Vec2& screen);
    // The back key or button: closes a full-screen ad that may be closed. True when it did.
    bool backPressed();
    // A touch on an entity registered with a native ad that was served in this run: the ad records
    // the click and the log says so. False, with the reason, when no live ad has it registered.
    bool clickNativeAd(const Entity& part, std::string* whyNot = nullptr);

    // ---- scenario and test controls
    // Raises every event waiting now (loads end as the fill policy says); events they cause wait.
    int deliverPending();
    void setFill();                     // pending and later loads succeed
    void setFail(std::string message);  // pending and later loads fail with this message
    // Closes the full-screen ad on screen; false with the reason when there is none.
    bool closeShown(std::string* whyNot = nullptr);
    // The viewer touches the secondary network's ad on screen, and the click ends as `how` says
    // (`error`: why it was not recorded); false with the reason when that network shows no ad.
    bool clickSecondaryShown(SecondaryClick how, AdError error = AdError::Internal,
                             std::string* whyNot = nullptr);
    // The ad on screen pays its reward (rewarded ads, either network); false with the reason.
    bool rewardShown(double amount, std::string type, std::string* whyNot = nullptr);
    void setAdapters(AdapterStatusMap adapters);
    const AdapterStatusMap& adapters() const { return adapters_; }
    std::size_t pendingCount() const;  // events waiting (a destroyed object's are not counted)
    // Each raised event, in order, as a short line ("primary interstitial loaded", "secondary
    // didCacheInterstitial Default").
    const std::vector<std::string>& raised() const { return raised_; }

    // ---- engine system
    void update() override;
    // "ads": what the game asked of the networks and what they show (AdPlatformState, ad_state.h).
    std::string_view stateName() const override { return "ads"; }
    Snapshot state() const override;

    // ---- used by the networks and their ad objects
    // The next of the test creatives, as a native ad whose clicks the platform watches.
    std::shared_ptr<NativeAd> serveNativeAd();
    struct Pending;
    void post(Pending pending);
    // The delay of a load asked for now, in real seconds (the mode's, from the platform's own generator).
    double loadDelay();

  private:
    friend class AdObject;
    friend class BannerAd;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class NativeAdLoader;
    friend class PrimaryAdNetwork;
    friend class SecondaryAdNetwork;
    struct LoadOutcome;
    struct FullScreen;

    double now() const { return engine_.clock().realTime(); }
    // An event of `target` (null: a network's own) raised at the next update.
    void postNow(AdObject* target, std::string line, std::function<void()> raise);
    // A load of `target`, ending as the fill policy says when it is raised.
    void postLoad(AdObject* target, std::function<void(const LoadOutcome&)> finish);
    LoadOutcome loadOutcome() const;
    void note(std::string line) { raised_.push_back(std::move(line)); }
    // Raises the entries queued so far that `ready` accepts, in order; returns how many it raised.
    int raisePass(bool (*ready)(const Pending&, double now));
    void compactQueue();
    void track(const std::shared_ptr<AdObject>& object);
    void dropEvents(const AdObject* object);  // destroyed: its pending events and its screen go
    void forget(const AdObject* object);      // freed: it also leaves the banner list

    // The full-screen ad.
    void showFullScreen(AdObject* object, ScreenFullAd view);
    void closeFullScreen();
    void payReward(double amount, std::string type);
    void advanceViewer();
    void clickFullScreen();
    void clickBanner(AdObject& banner);
    // The live native ad part under a point in screen pixels (y down), if a registered one is there.
    const Entity* nativeAdPartAt(const Vec2& point, const Vec2& screen);

    Engine& engine_;
    AdsSettings settings_;
    PrimaryAdNetwork primary_;
    SecondaryAdNetwork secondary_;
    std::unique_ptr<ToastPlugin> toast_;
    AdapterStatusMap adapters_;
    std::deque<std::shared_ptr<Pending>> queue_;
    std::uint64_t nextSequence_ = 0;
    int raising_ = 0;                 // nested raise passes (a handler may deliver)
    std::vector<AdObject*> banners_;  // every banner and medium rectangle in memory, in created order
    std::unique_ptr<FullScreen> fullScreen_;
    std::vector<std::weak_ptr<NativeAd>> nativeAds_;  // served, in order; the game owns them
    std::size_t nativeServed_ = 0;
    std::uint64_t lastObjectId_ = 0;
    std::vector<std::string> raised_;
    std::optional<bool> fillPolicy_;  // set: the scenario's fill (true) or fail (false) overrides the mode
    std::string failMessage_;
    std::mt19937_64 delays_;
    double lastUpdate_ = 0;
    std::shared_ptr<AdPlatform*> alive_;
};

// Installs the platform for a run (once; a second call returns the installed one unchanged).
AdPlatform& installAds(Engine& engine, AdsSettings settings = {});

}  // namespace eyrie
