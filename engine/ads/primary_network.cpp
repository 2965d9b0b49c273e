/*
 * Runs the ad objects of the simulated primary network as small state machines whose outcomes come
 * back from the platform's queue. A load is recorded together with the global configuration, then
 * posted; the posted lambda later moves the state, writes a note and raises the event, in that
 * order, so handlers see the new state. Ad objects reach the platform through a weak pointer and
 * do nothing once it is gone. The factory methods build each object and hand it to the platform
 * for tracking before the game gets it.
 */
#include "engine/ads/primary_network.h"

#include "engine/ads/pending.h"

namespace eyrie {

std::string_view adStateName(AdState state) {
    switch (state) {
        case AdState::Created:
            return "created";
        case AdState::Loading:
            return "loading";
        case AdState::Loaded:
            return "loaded";
        case AdState::Failed:
            return "failed";
        case AdState::Showing:
            return "showing";
        case AdState::Closed:
            return "closed";
        case AdState::Destroyed:
            return "destroyed";
    }
    // Reached only by a value outside the enumerators, since the switch handles each of them.
    return "created";
}

// ---------------------------------------------------------------- every ad object

AdObject::AdObject(AdPlatform& platform, std::string unitId)
    : platform_(platform.alive_), unitId_(std::move(unitId)), id_(++platform.lastObjectId_) {}

// An ad held by the game can outlive the platform; in that case there is nothing left to
// deregister from.
AdObject::~AdObject() {
    if (AdPlatform* p = platform())
        p->forget(this);
}

// The weak pointer refers to a shared cell that holds the platform's address, not to the platform
// itself. The raw pointer returned carries no ownership, so callers fetch it anew and test it for
// null.
AdPlatform* AdObject::platform() const {
    const auto alive = platform_.lock();
    return alive ? *alive : nullptr;
}

// ---------------------------------------------------------------- banners

BannerAd::BannerAd(AdPlatform& platform, std::string unitId, AdSize size, AdPosition position)
    : AdObject(platform, std::move(unitId)), size_(size), position_(position) {
    platform.banners_.push_back(this);
}

void BannerAd::loadAd(const AdRequest& request) {
    AdPlatform* p = platform();
    if (!p || destroyed())
        return;
    p->primary().record("banner", *this, request);
    // A banner on screen keeps its ad while the next one loads (a refresh).
    if (state_ != AdState::Loaded)
        state_ = AdState::Loading;
    // Captured by value below, because the lambda runs after this call has returned.
    const std::string kind = size_ == AdSize::MediumRectangle ? "primary rectangle" : "primary banner";
    p->postLoad(this, [this, p, kind](const AdPlatform::LoadOutcome& outcome) {
        if (outcome.fills) {
            state_ = AdState::Loaded;
            p->note(kind + " loaded");
            OnAdLoaded.raise(*this, AdEventArgs{});
            return;
        }
        // A failed refresh leaves a loaded banner Loaded and on screen, while a failed first load
        // goes from Loading to Failed. The failure event is raised in both cases.
        if (state_ != AdState::Loaded)
            state_ = AdState::Failed;
        p->note(kind + " failed to load: " + outcome.message);
        OnAdFailedToLoad.raise(*this, AdFailedArgs{outcome.message});
    });
}

void BannerAd::show() {
    if (platform() && !destroyed())
        hidden_ = false;
}

// Only the flag changes, not the state, so a banner hidden while loading still becomes Loaded but
// stays off screen until show is called.
void BannerAd::hide() {
    if (platform() && !destroyed())
        hidden_ = true;
}

void BannerAd::destroy() {
    AdPlatform* p = platform();
    if (!p || destroyed())
        return;
    state_ = AdState::Destroyed;
    p->dropEvents(this);
}

bool BannerAd::onScreen() const {
    return state_ == AdState::Loaded && !hidden_ && platform();
}

// ---------------------------------------------------------------- interstitials

InterstitialAd::InterstitialAd(AdPlatform& platform, std::string unitId)
    : AdObject(platform, std::move(unitId)) {}

void InterstitialAd::loadAd(const AdRequest& request) {
    AdPlatform* p = platform();
    // A full-screen ad cannot be reloaded while it is showing. Reloading one that is already
    // Loaded is accepted and puts it back to Loading, so isLoaded is false until the new outcome
    // arrives; a banner stays Loaded here.
    if (!p || destroyed() || state_ == AdState::Showing)
        return;
    p->primary().record("interstitial", *this, request);
    state_ = AdState::Loading;
    p->postLoad(this, [this, p](const AdPlatform::LoadOutcome& outcome) {
        if (outcome.fills) {
            state_ = AdState::Loaded;
            p->note("primary interstitial loaded");
            OnAdLoaded.raise(*this, AdEventArgs{});
            return;
        }
        state_ = AdState::Failed;
        p->note("primary interstitial failed to load: " + outcome.message);
        OnAdFailedToLoad.raise(*this, AdFailedArgs{outcome.message});
    });
}

void InterstitialAd::show() {
    AdPlatform* p = platform();
    // Unlike a rewarded ad, a refused interstitial raises no event, and a loaded one stays Loaded
    // for a later attempt. The state test also covers destroyed ads.
    if (!p || state_ != AdState::Loaded || p->coversScreen())
        return;
    state_ = AdState::Showing;
    p->showFullScreen(this, {ScreenFullAd::Kind::Interstitial, unitId_, 0, false, true});
    p->postNow(this, "primary interstitial opening", [this] { OnAdOpening.raise(*this, AdEventArgs{}); });
}

void InterstitialAd::destroy() {
    AdPlatform* p = platform();
    if (!p || destroyed())
        return;
    // Destroyed is final: loadAd, show and a second destroy all return early from here on.
    state_ = AdState::Destroyed;
    p->dropEvents(this);  // also takes it off the screen, with no close event
}

// ---------------------------------------------------------------- rewarded ads

RewardedAd::RewardedAd(AdPlatform& platform, std::string unitId)
    : AdObject(platform, std::move(unitId)), reward_{50, "coins"} {}

void RewardedAd::loadAd(const AdRequest& request) {
    AdPlatform* p = platform();
    if (!p || destroyed() || state_ == AdState::Showing)
        return;
    p->primary().record("rewarded", *this, request);
    state_ = AdState::Loading;
    p->postLoad(this, [this, p](const AdPlatform::LoadOutcome& outcome) {
        if (outcome.fills) {
            state_ = AdState::Loaded;
            p->note("primary rewarded loaded");
            OnAdLoaded.raise(*this, AdEventArgs{});
            return;
        }
        state_ = AdState::Failed;
        p->note("primary rewarded failed to load: " + outcome.message);
        OnAdFailedToLoad.raise(*this, AdFailedArgs{outcome.message});
    });
}

void RewardedAd::show() {
    AdPlatform* p = platform();
    if (!p || destroyed())
        return;
    // Reports a refusal through the queue without touching the state, so an ad refused because of
    // another one is still Loaded and can be shown later. The message is copied into the lambda,
    // which outlives this call.
    auto failToShow = [this, p](const std::string& message) {
        p->postNow(this, "primary rewarded failed to show: " + message,
                   [this, message] { OnAdFailedToShow.raise(*this, AdFailedArgs{message}); });
    };
    // Tested before the covered screen, so calling show twice on one ad gives "The ad is not
    // ready" the second time: its state is already Showing.
    if (state_ != AdState::Loaded)
        return failToShow("The ad is not ready");
    if (p->coversScreen())
        return failToShow("Another ad is showing");
    state_ = AdState::Showing;
    p->showFullScreen(this,
                      {ScreenFullAd::Kind::Rewarded, unitId_, AdPlatform::kRewardCountdown, false, false});
    p->postNow(this, "primary rewarded opening", [this] { OnAdOpening.raise(*this, AdEventArgs{}); });
}

// ---------------------------------------------------------------- native ads

NativeAdLoader::NativeAdLoader(AdPlatform& platform, std::string unitId, bool unifiedNative)
    : AdObject(platform, std::move(unitId)), unifiedNative_(unifiedNative) {}

void NativeAdLoader::loadAd(const AdRequest& request) {
    AdPlatform* p = platform();
    if (!p)
        return;
    // The returned reference is used at once, before another record can grow the vector and
    // invalidate it.
    p->primary().record("native", *this, request).unifiedNative = unifiedNative_;
    state_ = AdState::Loading;
    p->postLoad(this, [this, p](const AdPlatform::LoadOutcome& outcome) {
        if (outcome.fills) {
            state_ = AdState::Loaded;
            p->note("primary native loaded");
            // The native ad is obtained only when a load fills, so a failed load takes none.
            OnUnifiedNativeAdLoaded.raise(*this, NativeAdArgs{p->serveNativeAd()});
            return;
        }
        state_ = AdState::Failed;
        p->note("primary native failed to load: " + outcome.message);
        OnAdFailedToLoad.raise(*this, AdFailedArgs{outcome.message});
    });
}

// ---------------------------------------------------------------- the network

void PrimaryAdNetwork::initialize(std::function<void(const AdapterStatusMap&)> onComplete) {
    // The adapters are read when the start-up is raised, so a scenario may set them first.
    platform_.postNow(nullptr, "primary initialized", [this, onComplete = std::move(onComplete)] {
        // Set before the callback, which therefore already sees initialized() as true.
        initialized_ = true;
        if (onComplete)
            onComplete(platform_.adapters());
    });
}

// Only a configuration that differs from the current one counts as a change.
void PrimaryAdNetwork::setRequestConfiguration(RequestConfiguration configuration) {
    // Counts every call, even one that passes an identical configuration; nothing is compared.
    ++configurationInstalls_;
    configuration_ = std::move(configuration);
}

AdRequestRecord& PrimaryAdNetwork::record(std::string kind, const AdObject& object,
                                          const AdRequest& request) {
    // Stores copies, so a later setRequestConfiguration does not alter the records of earlier
    // loads.
    requests_.push_back({std::move(kind), object.unitId(), request, configuration_, object.id()});
    return requests_.back();
}

std::shared_ptr<BannerAd> PrimaryAdNetwork::createBanner(std::string unitId, AdSize size,
                                                         AdPosition position) {
    auto ad = std::make_shared<BannerAd>(platform_, std::move(unitId), size, position);
    // Done here and not in the constructor, because no shared pointer to the object exists until
    // make_shared returns.
    platform_.track(ad);
    return ad;
}

std::shared_ptr<InterstitialAd> PrimaryAdNetwork::createInterstitial(std::string unitId) {
    auto ad = std::make_shared<InterstitialAd>(platform_, std::move(unitId));
    platform_.track(ad);
    return ad;
}

std::shared_ptr<RewardedAd> PrimaryAdNetwork::createRewarded(std::string unitId) {
    auto ad = std::make_shared<RewardedAd>(platform_, std::move(unitId));
    platform_.track(ad);
    return ad;
}

std::shared_ptr<NativeAdLoader> PrimaryAdNetwork::createNativeAdLoader(std::string unitId,
                                                                       bool unifiedNative) {
    auto ad = std::make_shared<NativeAdLoader>(platform_, std::move(unitId), unifiedNative);
    platform_.track(ad);
    return ad;
}

}  // namespace eyrie
