/*
 * Turns what the ad platform holds at one moment into plain text, lists and numbers that a
 * scenario can compare. AdPlatform::state fills one AdPlatformState from the primary network's
 * requests, the banners, the full-screen ad, the secondary network, the toast plugin and the
 * raised events, then hands it to snapshotOf. Helpers in the unnamed namespace turn enums and
 * lists into words, so an absent value reads "none" or "unset". The reflect functions bind each
 * field to the name it is read by.
 */
#include "engine/ads/ad_state.h"

#include "engine/ads/ad_platform.h"

namespace eyrie {

namespace {

// Two items "a" and "b" give "a, b". The separator depends on the text so far being empty, not on
// the item's place, so an empty first item adds no leading comma.
std::string joinedOr(const std::vector<std::string>& items, const char* none) {
    if (items.empty())
        return none;
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

std::string fullScreenName(const ScreenFullAd* ad) {
    if (!ad)
        return "none";
    // There is no default case, so a kind added to the enum reads as "none" until it gets its own
    // case here.
    switch (ad->kind) {
        case ScreenFullAd::Kind::Interstitial:
            return "interstitial";
        case ScreenFullAd::Kind::Rewarded:
            return "rewarded";
        case ScreenFullAd::Kind::SecondaryInterstitial:
            return "secondary interstitial";
        case ScreenFullAd::Kind::SecondaryRewarded:
            return "secondary rewarded";
    }
    return "none";
}

std::string consentName(DataUseConsent consent) {
    switch (consent) {
        case DataUseConsent::Unset:
            return "unset";
        case DataUseConsent::NonBehavioral:
            return "non-behavioral";
        case DataUseConsent::Behavioral:
            return "behavioral";
    }
    return "unset";
}

}  // namespace

// The quoted names are what scenarios look up, so renaming one breaks every expectation that uses
// it, even though the member itself still compiles.
void AdRequestState::reflect(Reflector<AdRequestState>& r) {
    r.named("ad request");
    r.field("kind", &AdRequestState::kind);
    r.field("unit", &AdRequestState::unit);
    r.field("testDevices", &AdRequestState::testDevices);
    r.field("configuredTestDevices", &AdRequestState::configuredTestDevices);
    r.field("childDirected", &AdRequestState::childDirected);
}

void BannerState::reflect(Reflector<BannerState>& r) {
    r.named("banner");
    r.field("size", &BannerState::size);
    r.field("position", &BannerState::position);
    r.field("unit", &BannerState::unit);
    r.field("corner", &BannerState::corner);
    r.field("extent", &BannerState::extent);
}

void SecondaryNetworkState::reflect(Reflector<SecondaryNetworkState>& r) {
    r.named("secondary network");
    r.field("initialized", &SecondaryNetworkState::initialized);
    r.field("autoCache", &SecondaryNetworkState::autoCache);
    r.field("consent", &SecondaryNetworkState::consent);
    r.field("calls", &SecondaryNetworkState::calls);
}

void AdPlatformState::reflect(Reflector<AdPlatformState>& r) {
    r.named("ad networks");
    r.field("requests", &AdPlatformState::requests);
    r.field("banners", &AdPlatformState::banners);
    r.field("fullScreen", &AdPlatformState::fullScreen);
    r.field("secondary", &AdPlatformState::secondary);
    r.field("toasts", &AdPlatformState::toasts);
    r.field("toast", &AdPlatformState::toast);
    r.field("events", &AdPlatformState::events);
}

Snapshot AdPlatform::state() const {
    AdPlatformState out;
    const auto& requests = primary_.requests();
    out.requests.reserve(requests.size());
    // AdRequestState is filled by position and all five members are strings, so the values must
    // follow the declaration order; swapping two would still compile.
    for (const AdRequestRecord& r : requests) {
        // An optional flag with three outcomes: it must be tested for a value before it is read,
        // which keeps a configured false apart from "unset".
        const auto& child = r.configuration.tagForChildDirectedTreatment;
        out.requests.push_back(AdRequestState{r.kind, r.unitId, joinedOr(r.request.testDevices, "none"),
                                              joinedOr(r.configuration.testDeviceIds, "none"),
                                              child ? (*child ? "true" : "false") : "unset"});
    }
    const std::vector<ScreenBanner> banners = this->banners();
    out.banners.reserve(banners.size());
    for (const ScreenBanner& b : banners)
        out.banners.push_back(BannerState{std::string(adSizeName(b.size)),
                                          std::string(adPositionName(b.position)), b.unitId, b.rect.min,
                                          b.rect.size});
    out.fullScreen = fullScreenName(fullScreenAd());
    out.secondary = SecondaryNetworkState{secondary_.isInitialized(), secondary_.autoCacheAds(),
                                          consentName(secondary_.dataUseConsent()), secondary_.calls()};
    // Without a toast plugin both fields stay empty, which reads the same as a plugin that was
    // never asked for a toast.
    if (const ToastPlugin* toast = toast_.get()) {
        out.toasts = toast->history();
        out.toast = toast->current() ? toast->current()->text : std::string();
    }
    out.events = raised_;
    return snapshotOf(std::move(out));
}

}  // namespace eyrie
