// The ad platform's own parts that its networks and ad objects share: a queued event, how a load
// ends and the full-screen ad's bookkeeping. Not part of engine/ads.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/ad_platform.h"

namespace eyrie {

// How a load ends when it is raised: the fill policy at that moment.
struct AdPlatform::LoadOutcome {
    bool fills = true;
    std::string message;              // a failure as the primary network words it
    AdError error = AdError::NoFill;  // a failure as the secondary network reports it
};

// One network outcome waiting in the queue.
struct AdPlatform::Pending {
    double due = 0;              // real time from which timed delivery raises it
    AdObject* target = nullptr;  // the ad object it belongs to; null for a network's own event
    std::function<void(const LoadOutcome&)> raise;

    // Filled in by post.
    std::shared_ptr<AdObject> keep;  // an object the game let go of still gets its events
    std::uint64_t sequence = 0;
    bool done = false;     // raised
    bool dropped = false;  // its object was destroyed
};

struct AdPlatform::FullScreen {
    ScreenFullAd view;
    AdObject* object = nullptr;  // the primary network's ad; null for the secondary network's
    std::shared_ptr<AdObject> keep;
    double shownAt = 0;  // real time
    std::optional<double> rewardAt;
};

}  // namespace eyrie
