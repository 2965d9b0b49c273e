// What the inspector and scenarios read of the ad networks as "ads" (AdPlatform::state): what the
// game asked of them and what they show now, as reflected records.
//
//   expect ads.requests[0].kind == "rewarded"     # a scenario reads these fields by name
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie {

// One load the primary network was asked for.
struct AdRequestState {
    std::string kind;                   // "banner", "interstitial", "rewarded", "native"
    std::string unit;                   // the ad unit
    std::string testDevices;            // the request's, joined by ", ", or "none"
    std::string configuredTestDevices;  // the global configuration's, the same way
    std::string childDirected;          // "true", "false" or "unset", as configured at the load
    static void reflect(Reflector<AdRequestState>& r);
};

// A banner or medium rectangle on screen now.
struct BannerState {
    std::string size;      // "banner", "smart banner", "medium rectangle"
    std::string position;  // "top", "bottom-left", ...
    std::string unit;
    Vec2 corner;  // pixels from the top-left of the screen
    Vec2 extent;
    static void reflect(Reflector<BannerState>& r);
};

struct SecondaryNetworkState {
    bool initialized = false;
    bool autoCache = false;
    std::string consent;             // "unset", "non-behavioral", "behavioral"
    std::vector<std::string> calls;  // what the game asked of it ("cache interstitial Default", ...)
    static void reflect(Reflector<SecondaryNetworkState>& r);
};

struct AdPlatformState {
    std::vector<AdRequestState> requests;
    std::vector<BannerState> banners;
    // "interstitial", "rewarded", "secondary interstitial", "secondary rewarded" or "none"
    std::string fullScreen;
    SecondaryNetworkState secondary;
    std::vector<std::string> toasts;  // every toast text asked for, in order
    std::string toast;                // the toast on screen now ("" when none)
    std::vector<std::string> events;  // every network event raised, as a short line
    static void reflect(Reflector<AdPlatformState>& r);
};

}  // namespace eyrie
