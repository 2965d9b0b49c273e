/*
 * Runs the game's ads from one service object that outlives scene loads; a second instance marks
 * itself a duplicate and asks to be destroyed. A request creates an ad, attaches its handlers and
 * then loads it, and the answer comes back later through those handlers, which write the log, ask
 * for a replacement or announce a reward. The primary network's ads are kept one per slot. The
 * secondary network is heard through subscriptions made on activation and removed on deactivation.
 * Without an ad platform the requests do nothing.
 */
#include "game/services/AdsPluginScript.h"

#include <charconv>
#include <type_traits>
#include <utility>

#include "game/services/MedaitionSetting.h"
#include "game/services/ProgressKeys.h"

namespace eyrie::game {

// The result can be null, for instance before the first service has been created, so callers have
// to check it.
AdsPluginScript* AdsPluginScript::Instance() {
    return instance->get();
}
void AdsPluginScript::setInstance(AdsPluginScript* service) {
    instance = Ref<AdsPluginScript>(service);
}

// ---- life

void AdsPluginScript::onCreate() {
    // The test against this lets the service pass when the reference already points at it. The
    // flag is set before destroy because onActivate and onStart look at it, should either still
    // run on an object that is on its way out.
    if (AdsPluginScript* first = Instance(); first && first != this) {
        duplicate_ = true;
        engine().destroy(entity());
        return;
    }
    setInstance(this);
    // What is kept is the entity, so other components on it stay across loads together with the
    // service.
    engine().keepAcrossLoads(entity());
}

void AdsPluginScript::onActivate() {
    if (!duplicate_)
        SetupDelegates();
}

void AdsPluginScript::onStart() {
    if (!duplicate_)
        InitializeMobileAds();
}

// Needs no duplicate test: a duplicate never subscribed, so its list is empty and the call returns
// at once.
void AdsPluginScript::onDeactivate() {
    DeactivateDelegates();
}

// ---- helpers

bool AdsPluginScript::adsRemoved() const {
    // Read from the store on every call, so a change takes effect at the next request or show
    // without a restart. Only the value 1 turns ads off.
    return engine().store().getInt(ProgressKeys::RemoveAds) == 1;
}

void AdsPluginScript::AddLog(const std::string& text) {
    engine().log().info(text);
}

// Looks the platform up afresh each time and keeps no pointer to it. The missing-platform line is
// logged once per service, since nearly every request passes through here and would repeat it.
AdPlatform* AdsPluginScript::platform() {
    if (AdPlatform* found = AdPlatform::of(engine()))
        return found;
    if (!noPlatformLogged_) {
        noPlatformLogged_ = true;
        AddLog("ads: this run has no ad platform; the ad service shows no ads");
    }
    return nullptr;
}

// Points into the platform, which owns the network; null means there is no platform, and each
// caller returns early on it.
PrimaryAdNetwork* AdsPluginScript::primary() {
    AdPlatform* found = platform();
    return found ? &found->primary() : nullptr;
}

SecondaryAdNetwork* AdsPluginScript::secondary() {
    AdPlatform* found = platform();
    return found ? &found->secondary() : nullptr;
}

template <class Args>
std::function<void(const AdObject&, const Args&)> AdsPluginScript::bind(
    void (AdsPluginScript::*handler)(const AdObject&, const Args&)) {
    // The handler captures a Ref to the service instead of a raw pointer, because an ad can report
    // back after the service is gone. In that case the Ref tests false and the event is dropped.
    return [self = Ref<AdsPluginScript>(this), handler](const AdObject& sender, const Args& args) {
        if (self)
            (self.get()->*handler)(sender, args);
    };
}

// Writes the shortest text that reads back as the same number, whatever the locale: 10.0 becomes
// "10" and 0.5 stays "0.5", where std::to_string would give "10.000000". 64 characters are ample
// for any double in this form. to_chars adds no terminating zero, so the end comes from
// result.ptr.
std::string AdsPluginScript::AmountText(double amount) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, amount);
    return std::string(buffer, result.ptr);
}

// Gives the text behind the read-only slot properties in reflect. The methods here destroy or
// replace ads but do not clear a slot, so "empty" stands for one that has not been requested yet,
// not for one whose ad was destroyed.
std::string AdsPluginScript::slotState(const std::shared_ptr<AdObject>& slot) const {
    if (!slot)
        return "empty";
    switch (slot->state()) {
        case AdState::Created:
            return "loading";  // asked for; the network has not taken it up yet
        case AdState::Loaded:
            return "ready";
        default:
            return std::string(adStateName(slot->state()));
    }
}

// ---- start-up and requests

void AdsPluginScript::InitializeMobileAds() {
    PrimaryAdNetwork* network = primary();
    if (!network)
        return;
    network->setIOSAppPauseOnBackground(true);
    // The callback is built on the first call and reused, so calling this again by name passes the
    // same one to the network.
    if (!initializationComplete_) {
        initializationComplete_ = [self = Ref<AdsPluginScript>(this)](const AdapterStatusMap& adapters) {
            if (!self)
                return;
            for (const auto& [name, status] : adapters) {
                if (status.state == AdapterState::NotReady)
                    self->AddLog("Adapter: " + name + " not ready.");
                else
                    self->AddLog("Adapter: " + name + " is initialized.");
            }
        };
    }
    network->initialize(initializationComplete_);
    // The first rewarded ad is requested straight away, without waiting for the adapters to
    // report.
    CreateAndLoadRewardedAd();
}

// Applies the child-directed setting to the network and then builds the request. The ad loads in
// this class take their request from here, and the argument is evaluated before loadAd runs, so
// the setting is in place before any of them starts.
AdRequest AdsPluginScript::CreateAdRequest() {
    RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = true;
    if (PrimaryAdNetwork* network = primary())
        network->setRequestConfiguration(configuration);
    return AdRequest{{MedaitionSetting::testAdDeviceId()}};
}

void AdsPluginScript::requestBanner(AdSize size, AdPosition position) {
    if (adsRemoved())
        return;
    PrimaryAdNetwork* network = primary();
    if (!network)
        return;
    // The old banner is destroyed before the slot is overwritten, because afterwards the service
    // holds no pointer with which to hide or destroy it.
    if (bannerView)
        bannerView->destroy();
    bannerView = network->createBanner(MedaitionSetting::vornaBannerAdId(), size, position);
    // Handlers go on before loadAd, so an answer that comes at once still finds them. The other
    // requests keep the same order.
    bannerView->OnAdLoaded.add(bind(&AdsPluginScript::HandleAdLoaded));
    bannerView->OnAdFailedToLoad.add(bind(&AdsPluginScript::HandleAdFailedToLoad));
    bannerView->OnAdOpening.add(bind(&AdsPluginScript::HandleAdOpened));
    bannerView->OnAdClosed.add(bind(&AdsPluginScript::HandleAdClosed));
    bannerView->OnAdLeavingApplication.add(bind(&AdsPluginScript::HandleAdLeftApplication));
    AddLog("**************Baner Loaded*************");
    bannerView->loadAd(CreateAdRequest());
}

void AdsPluginScript::RequestRectangle(AdPosition pos) {
    if (adsRemoved())
        return;
    PrimaryAdNetwork* network = primary();
    if (!network)
        return;
    // The rectangle has a slot of its own, though it uses the banner's ad id, so requesting one
    // leaves the other alone.
    if (rectangleAdBannerView)
        rectangleAdBannerView->destroy();
    rectangleAdBannerView =
        network->createBanner(MedaitionSetting::vornaBannerAdId(), AdSize::MediumRectangle, pos);
    rectangleAdBannerView->OnAdLoaded.add(bind(&AdsPluginScript::HandleRectangleAdLoaded));
    rectangleAdBannerView->OnAdFailedToLoad.add(bind(&AdsPluginScript::HandleRectangleAdFailedToLoad));
    rectangleAdBannerView->OnAdOpening.add(bind(&AdsPluginScript::HandleRectangleAdOpened));
    rectangleAdBannerView->OnAdClosed.add(bind(&AdsPluginScript::HandleRectangleAdClosed));
    rectangleAdBannerView->OnAdLeavingApplication.add(
        bind(&AdsPluginScript::HandleRectangleAdLeftApplication));
    rectangleAdBannerView->loadAd(CreateAdRequest());
}

// The integer form of RequestRectangle, for callers by name. It accepts 0 to 5 and logs and drops
// anything else, such as -1 or 6, since a cast alone would let through a value that names no
// position. The check relies on BottomRight being the last position, so one added after it would
// need the bound and the message changed.
void AdsPluginScript::requestRectangleAt(std::int32_t position) {
    if (position < 0 || position > static_cast<int>(AdPosition::BottomRight)) {
        AddLog("RequestRectangle: " + std::to_string(position) +
               " is not an ad position (0 top, 1 bottom, 2 top-left, 3 top-right, 4 bottom-left, "
               "5 bottom-right)");
        return;
    }
    RequestRectangle(static_cast<AdPosition>(position));
}

// Besides outside callers, HandleInterstitialClosed runs this, so each closed interstitial leads
// to the request for the next. The RemoveAds test is repeated on every round, which ends the chain
// once ads are turned off.
void AdsPluginScript::RequestInterstitial() {
    if (adsRemoved())
        return;
    PrimaryAdNetwork* network = primary();
    if (!network)
        return;
    if (interstitial)
        interstitial->destroy();
    interstitial = network->createInterstitial(MedaitionSetting::vornaIntertetitalAdId());
    interstitial->OnAdLoaded.add(bind(&AdsPluginScript::HandleInterstitialLoaded));
    interstitial->OnAdFailedToLoad.add(bind(&AdsPluginScript::HandleInterstitialFailedToLoad));
    interstitial->OnAdOpening.add(bind(&AdsPluginScript::HandleInterstitialOpened));
    interstitial->OnAdClosed.add(bind(&AdsPluginScript::HandleInterstitialClosed));
    interstitial->OnAdLeavingApplication.add(bind(&AdsPluginScript::HandleInterstitialLeftApplication));
    interstitial->loadAd(CreateAdRequest());
}

// Has no RemoveAds test, so rewarded ads stay on offer to a player whose other ads are turned off.
// It runs at start-up, after a rewarded ad closes or fails to show, and when one is wanted but not
// ready. Every call makes a new ad object.
void AdsPluginScript::CreateAndLoadRewardedAd() {
    PrimaryAdNetwork* network = primary();
    if (!network)
        return;
    rewardedAd = network->createRewarded(MedaitionSetting::vornaRewardedAdId());
    rewardedAd->OnAdLoaded.add(bind(&AdsPluginScript::HandleRewardedAdLoaded));
    rewardedAd->OnAdFailedToLoad.add(bind(&AdsPluginScript::HandleRewardedAdFailedToLoad));
    rewardedAd->OnAdOpening.add(bind(&AdsPluginScript::HandleRewardedAdOpening));
    rewardedAd->OnAdFailedToShow.add(bind(&AdsPluginScript::HandleRewardedAdFailedToShow));
    rewardedAd->OnUserEarnedReward.add(bind(&AdsPluginScript::HandleUserEarnedReward));
    rewardedAd->OnAdClosed.add(bind(&AdsPluginScript::HandleRewardedAdClosed));
    rewardedAd->loadAd(CreateAdRequest());
}

// ---- showing, hiding, destroying

void AdsPluginScript::ShowBanner() {
    if (adsRemoved())
        return;
    if (bannerView)
        bannerView->show();
}

// Unlike ShowBanner this does not look at RemoveAds, so a banner already on screen when ads are
// turned off can still be taken down.
void AdsPluginScript::HideBanner() {
    if (bannerView)
        bannerView->hide();
}

void AdsPluginScript::ShowRectangleAd() {
    if (adsRemoved())
        return;
    if (rectangleAdBannerView)
        rectangleAdBannerView->show();
}

// Destroys the ad where HideBanner only hides its own, so another rectangle has to be requested
// before one can be shown again.
void AdsPluginScript::HideRectangleAd() {
    if (rectangleAdBannerView)
        rectangleAdBannerView->destroy();
}

// False both for a slot never filled and for an ad that is still loading or has failed.
bool AdsPluginScript::isinterstitailaAvailable() const {
    return interstitial && interstitial->isLoaded();
}

void AdsPluginScript::ShowInterstitial() {
    if (adsRemoved())
        return;
    if (isinterstitailaAvailable()) {
        interstitial->show();
        return;
    }
    // Nothing is requested here: an interstitial that is not ready is passed over, and the caller
    // goes on without waiting.
    AddLog("Interstitial is not ready yet");
}

void AdsPluginScript::DestroyInterstitial() {
    if (interstitial)
        interstitial->destroy();
}

void AdsPluginScript::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->isLoaded()) {
        rewardedAd->show();
        return;
    }
    // The player asked for this ad, so its absence is told on screen as well as in the log. The
    // toast is optional; the new request below is made either way, so that a later press can find
    // an ad.
    if (ToastPlugin* toast = ToastPlugin::instance(engine()))
        toast->showLongToast("Sorry! no Video is available Right Now Try again Later");
    CreateAndLoadRewardedAd();
    AddLog("Rewarded ad is not ready yet");
}

// ---- the secondary network

void AdsPluginScript::RequestDriftcove() {
    if (adsRemoved())
        return;
    SecondaryAdNetwork* network = secondary();
    if (!network)
        return;
    if (network->isInitialized()) {
        network->cacheInterstitial(SecondaryAdNetwork::kDefaultLocation);
        return;
    }
    // Both options are set only on this branch, while the network is not yet initialised.
    network->setAutoCacheAds(true);
    network->setDataUseConsent(DataUseConsent::NonBehavioral);
    AddLog(std::string("Is Initialized: ") + (network->isInitialized() ? "True" : "False"));
}

// The network may still decline: it puts the question to shouldDisplayInterstitial through the
// subscription made in SetupDelegates.
void AdsPluginScript::ShowDriftCove() {
    if (SecondaryAdNetwork* network = secondary())
        network->showInterstitial(SecondaryAdNetwork::kDefaultLocation);
}

// ---- the secondary network's events

template <class Signal, class Result, class... Args>
void AdsPluginScript::subscribe(SecondaryAdNetwork& network, Signal SecondaryAdNetwork::*signal,
                                Result (AdsPluginScript::*handler)(Args...)) {
    // A handler outliving its service (its scene ended without a deactivation) does nothing, and
    // leaves a question to the network's own default.
    const HandlerId id =
        (network.*signal).add([self = Ref<AdsPluginScript>(this), handler](auto... args) -> Result {
            // Signals come in two kinds: plain events, whose handlers return nothing, and
            // questions, which need a bool back. The choice is made at compile time because a void
            // call yields no value to return.
            if constexpr (std::is_void_v<Result>) {
                if (self)
                    (self.get()->*handler)(args...);
            } else {
                return self ? (self.get()->*handler)(args...) : true;
            }
        });
    // Each signal has its own type, so the removal is wrapped in a function taking the network,
    // which lets one list hold them all. The network is passed in at removal time, so no pointer
    // to it is stored here.
    secondaryUnsubscribe_.push_back([signal, id](SecondaryAdNetwork& n) { (n.*signal).remove(id); });
}

// A filled list means the handlers are already attached; subscribing again would run each of them
// twice per event. DeactivateDelegates empties the list, so the next activation subscribes afresh.
// A handler added to the class hears nothing until it gets a line here.
void AdsPluginScript::SetupDelegates() {
    SecondaryAdNetwork* network = secondary();
    if (!network || !secondaryUnsubscribe_.empty())
        return;
    SecondaryAdNetwork& n = *network;
    subscribe(n, &SecondaryAdNetwork::didInitialize, &AdsPluginScript::didInitialize);
    subscribe(n, &SecondaryAdNetwork::didFailToLoadInterstitial, &AdsPluginScript::didFailToLoadInterstitial);
    subscribe(n, &SecondaryAdNetwork::didDismissInterstitial, &AdsPluginScript::didDismissInterstitial);
    subscribe(n, &SecondaryAdNetwork::didCloseInterstitial, &AdsPluginScript::didCloseInterstitial);
    subscribe(n, &SecondaryAdNetwork::didClickInterstitial, &AdsPluginScript::didClickInterstitial);
    subscribe(n, &SecondaryAdNetwork::didCacheInterstitial, &AdsPluginScript::didCacheInterstitial);
    subscribe(n, &SecondaryAdNetwork::shouldDisplayInterstitial, &AdsPluginScript::shouldDisplayInterstitial);
    subscribe(n, &SecondaryAdNetwork::didDisplayInterstitial, &AdsPluginScript::didDisplayInterstitial);
    subscribe(n, &SecondaryAdNetwork::didFailToRecordClick, &AdsPluginScript::didFailToRecordClick);
    subscribe(n, &SecondaryAdNetwork::didFailToLoadRewardedVideo,
              &AdsPluginScript::didFailToLoadRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::didDismissRewardedVideo, &AdsPluginScript::didDismissRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::didCloseRewardedVideo, &AdsPluginScript::didCloseRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::didClickRewardedVideo, &AdsPluginScript::didClickRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::didCacheRewardedVideo, &AdsPluginScript::didCacheRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::shouldDisplayRewardedVideo,
              &AdsPluginScript::shouldDisplayRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::didCompleteRewardedVideo, &AdsPluginScript::didCompleteRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::didDisplayRewardedVideo, &AdsPluginScript::didDisplayRewardedVideo);
    subscribe(n, &SecondaryAdNetwork::didPauseClickForConfirmation,
              &AdsPluginScript::didPauseClickForConfirmation);
    subscribe(n, &SecondaryAdNetwork::willDisplayVideo, &AdsPluginScript::willDisplayVideo);
}

void AdsPluginScript::DeactivateDelegates() {
    // The list is moved out and left empty before anything is removed, so the service can
    // subscribe again later even if the platform is no longer found and the removals below are
    // skipped.
    const auto unsubscribe = std::exchange(secondaryUnsubscribe_, {});
    if (unsubscribe.empty())
        return;
    if (SecondaryAdNetwork* network = secondary()) {
        for (const auto& remove : unsubscribe)
            remove(*network);
    }
}

namespace {

const char* boolText(bool value) {
    return value ? "True" : "False";
}

std::string errorText(AdError error) {
    return std::string(adErrorName(error));
}

}  // namespace

// Only logs. Caching does not start from here, so it waits for the next call of RequestDriftcove.
void AdsPluginScript::didInitialize(bool status) {
    AddLog(std::string("didInitialize: ") + boolText(status));
}
void AdsPluginScript::didFailToLoadInterstitial(const std::string& location, AdError error) {
    RequestDriftcove();
    AddLog("didFailToLoadInterstitial: " + errorText(error) + " at location " + location);
}
void AdsPluginScript::didDismissInterstitial(const std::string& location) {
    AddLog("didDismissInterstitial: " + location);
}
// Closing the interstitial is the cue to cache the next one, as HandleInterstitialClosed does for
// the primary network.
void AdsPluginScript::didCloseInterstitial(const std::string& location) {
    RequestDriftcove();
    AddLog("didCloseInterstitial: " + location);
}
void AdsPluginScript::didClickInterstitial(const std::string& location) {
    AddLog("didClickInterstitial: " + location);
}
void AdsPluginScript::didCacheInterstitial(const std::string& location) {
    AddLog("didCacheInterstitial: " + location);
}
// The return value is the answer to the network's question, not just a log entry: false refuses
// the interstitial. The field is read each time the question is put.
bool AdsPluginScript::shouldDisplayInterstitial(const std::string& location) {
    AddLog("shouldDisplayInterstitial @" + location + " : " + boolText(showInterstitial));
    return showInterstitial;
}
void AdsPluginScript::didDisplayInterstitial(const std::string& location) {
    AddLog("didDisplayInterstitial: " + location);
}
void AdsPluginScript::didFailToRecordClick(const std::string& location, AdError error) {
    AddLog("didFailToRecordClick: " + errorText(error) + " at location: " + location);
}
void AdsPluginScript::didFailToLoadRewardedVideo(const std::string& location, AdError error) {
    AddLog("didFailToLoadRewardedVideo: " + errorText(error) + " at location " + location);
}
void AdsPluginScript::didDismissRewardedVideo(const std::string& location) {
    AddLog("didDismissRewardedVideo: " + location);
}
void AdsPluginScript::didCloseRewardedVideo(const std::string& location) {
    AddLog("didCloseRewardedVideo: " + location);
}
void AdsPluginScript::didClickRewardedVideo(const std::string& location) {
    AddLog("didClickRewardedVideo: " + location);
}
void AdsPluginScript::didCacheRewardedVideo(const std::string& location) {
    AddLog("didCacheRewardedVideo: " + location);
}
// Answers for rewarded videos from a field of its own, so they can be refused while interstitials
// are allowed, or the other way round.
bool AdsPluginScript::shouldDisplayRewardedVideo(const std::string& location) {
    AddLog("shouldDisplayRewardedVideo @" + location + " : " + boolText(showRewardedVideo));
    return showRewardedVideo;
}
// The secondary network's rewards are not the game's: only the primary network's reward is granted.
void AdsPluginScript::didCompleteRewardedVideo(const std::string& location, int reward) {
    AddLog("didCompleteRewardedVideo: reward " + std::to_string(reward) + " at location " + location);
}
void AdsPluginScript::didDisplayRewardedVideo(const std::string& location) {
    AddLog("didDisplayRewardedVideo: " + location);
}
void AdsPluginScript::didPauseClickForConfirmation() {}
void AdsPluginScript::willDisplayVideo(const std::string& location) {
    AddLog("willDisplayVideo: " + location);
}

// ---- the primary network's handlers

void AdsPluginScript::HandleAdLoaded(const AdObject&, const AdEventArgs&) {
    AddLog("HandleAdLoaded event received");
}
// A failed banner is logged and not asked for again; a new attempt has to come from another
// request.
void AdsPluginScript::HandleAdFailedToLoad(const AdObject&, const AdFailedArgs& args) {
    AddLog("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdsPluginScript::HandleAdOpened(const AdObject&, const AdEventArgs&) {
    AddLog("HandleAdOpened event received");
}
void AdsPluginScript::HandleAdClosed(const AdObject&, const AdEventArgs&) {
    AddLog("HandleAdClosed event received");
}
void AdsPluginScript::HandleAdLeftApplication(const AdObject&, const AdEventArgs&) {
    AddLog("HandleAdLeftApplication event received");
}

void AdsPluginScript::HandleInterstitialLoaded(const AdObject&, const AdEventArgs&) {
    AddLog("HandleInterstitialLoaded event received");
}
// No retry here either, so after a failure the slot holds no ready ad until someone calls
// RequestInterstitial.
void AdsPluginScript::HandleInterstitialFailedToLoad(const AdObject&, const AdFailedArgs& args) {
    AddLog("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void AdsPluginScript::HandleInterstitialOpened(const AdObject&, const AdEventArgs&) {
    AddLog("HandleInterstitialOpened event received");
}
void AdsPluginScript::HandleInterstitialClosed(const AdObject&, const AdEventArgs&) {
    RequestInterstitial();
    AddLog("HandleInterstitialClosed event received");
}
void AdsPluginScript::HandleInterstitialLeftApplication(const AdObject&, const AdEventArgs&) {
    AddLog("HandleInterstitialLeftApplication event received");
}

void AdsPluginScript::HandleRewardedAdLoaded(const AdObject&, const AdEventArgs&) {
    AddLog("HandleRewardedAdLoaded event received");
}
// The retry is left to ShowRewardedAd, which requests a new ad when it finds none ready.
void AdsPluginScript::HandleRewardedAdFailedToLoad(const AdObject&, const AdFailedArgs& args) {
    AddLog("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}
void AdsPluginScript::HandleRewardedAdOpening(const AdObject&, const AdEventArgs&) {
    AddLog("HandleRewardedAdOpening event received");
}
// The ad that could not be shown is given up and replaced, so that the next press has a fresh one
// to wait for.
void AdsPluginScript::HandleRewardedAdFailedToShow(const AdObject&, const AdFailedArgs& args) {
    CreateAndLoadRewardedAd();
    AddLog("HandleRewardedAdFailedToShow event received with message: " + args.message);
}
// Closing says nothing about whether the reward was earned; that arrives separately in
// HandleUserEarnedReward, so nothing is granted here.
void AdsPluginScript::HandleRewardedAdClosed(const AdObject&, const AdEventArgs&) {
    CreateAndLoadRewardedAd();
    AddLog("HandleRewardedAdClosed event received");
}
// The amount and type are only logged. The event is raised without them, so its listeners decide
// what the player gets.
void AdsPluginScript::HandleUserEarnedReward(const AdObject&, const Reward& args) {
    AddLog("HandleRewardedAdRewarded event received for " + AmountText(args.amount) + " " + args.type);
    onRewardedAdComplete.raise();
}

// The rectangle's handlers write the banner's lines.
void AdsPluginScript::HandleRectangleAdLoaded(const AdObject& sender, const AdEventArgs& args) {
    HandleAdLoaded(sender, args);
}
void AdsPluginScript::HandleRectangleAdFailedToLoad(const AdObject& sender, const AdFailedArgs& args) {
    HandleAdFailedToLoad(sender, args);
}
void AdsPluginScript::HandleRectangleAdOpened(const AdObject& sender, const AdEventArgs& args) {
    HandleAdOpened(sender, args);
}
void AdsPluginScript::HandleRectangleAdClosed(const AdObject& sender, const AdEventArgs& args) {
    HandleAdClosed(sender, args);
}
void AdsPluginScript::HandleRectangleAdLeftApplication(const AdObject& sender, const AdEventArgs& args) {
    HandleAdLeftApplication(sender, args);
}

// ---- reflection

void AdsPluginScript::reflect(Reflector<AdsPluginScript>& r) {
    r.instance(&instance);
    r.field("onRewardedAdComplete", &AdsPluginScript::onRewardedAdComplete);
    // Takes a pointer to a slot member and returns a getter for its state, so one lambda serves
    // all four slots whatever kind of ad they hold. The getters below are paired with a null
    // setter, which makes the properties read-only.
    auto state = [](auto slot) {
        return std::function<std::string(const AdsPluginScript&)>(
            [slot](const AdsPluginScript& s) { return s.slotState(s.*slot); });
    };
    r.property<std::string>("bannerView", state(&AdsPluginScript::bannerView), nullptr);
    r.property<std::string>("interstitial", state(&AdsPluginScript::interstitial), nullptr);
    r.property<std::string>("rewardedAd", state(&AdsPluginScript::rewardedAd), nullptr);
    r.property<std::string>("rectangleAdBannerView", state(&AdsPluginScript::rectangleAdBannerView), nullptr);
    r.property<bool>(
        "isinterstitailaAvailable", [](const AdsPluginScript& s) { return s.isinterstitailaAvailable(); },
        nullptr);
    r.method("InitializeMobileAds", &AdsPluginScript::InitializeMobileAds);
    r.method("RequestBannerTop", &AdsPluginScript::RequestBannerTop);
    r.method("RequestBannerTopLeft", &AdsPluginScript::RequestBannerTopLeft);
    r.method("RequestBannerTopRight", &AdsPluginScript::RequestBannerTopRight);
    r.method("RequestBannerBottomLeft", &AdsPluginScript::RequestBannerBottomLeft);
    r.method("RequestBannerBottomRight", &AdsPluginScript::RequestBannerBottomRight);
    r.method("RequestBannerBottom", &AdsPluginScript::RequestBannerBottom);
    // The name callers use is RequestRectangle, but it leads to the integer version, so a position
    // given by name goes through the range check first.
    r.method("RequestRectangle", &AdsPluginScript::requestRectangleAt);
    r.method("ShowBanner", &AdsPluginScript::ShowBanner);
    r.method("HideBanner", &AdsPluginScript::HideBanner);
    r.method("ShowRectangleAd", &AdsPluginScript::ShowRectangleAd);
    r.method("HideRectangleAd", &AdsPluginScript::HideRectangleAd);
    r.method("RequestInterstitial", &AdsPluginScript::RequestInterstitial);
    r.method("ShowInterstitial", &AdsPluginScript::ShowInterstitial);
    r.method("DestroyInterstitial", &AdsPluginScript::DestroyInterstitial);
    r.method("CreateAndLoadRewardedAd", &AdsPluginScript::CreateAndLoadRewardedAd);
    r.method("ShowRewardedAd", &AdsPluginScript::ShowRewardedAd);
    r.method("RequestDriftcove", &AdsPluginScript::RequestDriftcove);
    r.method("ShowDriftCove", &AdsPluginScript::ShowDriftCove);
    r.readOnly("showInterstitial", &AdsPluginScript::showInterstitial);
    r.readOnly("showRewardedVideo", &AdsPluginScript::showRewardedVideo);
}

}  // namespace eyrie::game
