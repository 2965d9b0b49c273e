/*
 * Keeps the network's state, the locations loading and cached for its two ad kinds, and turns
 * requests into work queued on the AdPlatform, whose callbacks raise the events. A start-up report
 * sets initialized_, which caching waits for. From there a location enters a loading list, moves
 * to the cached list when its load fills, and leaves that when a queued display goes through.
 * Closing an ad starts the next load when automatic caching is on. The queued callbacks hold this,
 * so the network has to outlive them.
 */
#include "engine/ads/secondary_network.h"

#include <algorithm>

#include "engine/ads/pending.h"

namespace eyrie {

std::string_view adErrorName(AdError error) {
    switch (error) {
        case AdError::NoFill:
            return "NoFill";
        case AdError::NotCached:
            return "NotCached";
        case AdError::Offline:
            return "Offline";
        case AdError::Internal:
            return "Internal";
        case AdError::BadLink:
            return "BadLink";
    }
    return "Internal";
}

std::span<const AdError> allAdErrors() {
    // Static storage keeps the returned span valid after the call. An error added to the enum has
    // to be added here too, or parseAdError answers nullopt for its name.
    static constexpr AdError kAll[] = {AdError::NoFill, AdError::NotCached, AdError::Offline,
                                       AdError::Internal, AdError::BadLink};
    return kAll;
}

std::optional<AdError> parseAdError(std::string_view name) {
    for (AdError error : allAdErrors()) {
        // The match is exact and case-sensitive: "NoFill" parses, "nofill" gives nullopt.
        if (adErrorName(error) == name)
            return error;
    }
    return std::nullopt;
}

namespace {

bool has(const std::vector<std::string>& list, std::string_view location) {
    return std::find(list.begin(), list.end(), location) != list.end();
}

// Removes the first match and does nothing when there is none. A location requested twice stands
// twice in a loading list, and a finished load takes out one entry, so the other load still counts
// as running.
void removeOne(std::vector<std::string>& list, std::string_view location) {
    if (auto it = std::find(list.begin(), list.end(), location); it != list.end())
        list.erase(it);
}

std::string line(std::string_view event, std::string_view location) {
    return "secondary " + std::string(event) + " " + std::string(location);
}

std::string line(std::string_view event, std::string_view location, AdError error) {
    return line(event, location) + " " + std::string(adErrorName(error));
}

}  // namespace

void SecondaryAdNetwork::started() {
    // Set before the report, so that setStartResult called from a didInitialize handler posts a
    // new report instead of storing a result that has no further reader.
    startRaised_ = true;
    // A stored result wins over the mode; without one, start-up succeeds unless the mode is
    // Offline.
    report(startResult_.value_or(platform_.settings().mode != AdsMode::Offline));
}

void SecondaryAdNetwork::setStartResult(bool ok) {
    if (!startRaised_) {
        startResult_ = ok;
        return;
    }
    platform_.postNow(nullptr, {}, [this, ok] { report(ok); });
}

void SecondaryAdNetwork::report(bool ok) {
    // Set before the event, so a handler already sees the new state. A false report stops new
    // loads but leaves cached ads in place.
    initialized_ = ok;
    platform_.note(ok ? "secondary didInitialize true" : "secondary didInitialize false");
    didInitialize.raise(ok);
    if (initialized_ && autoCache_)
        cacheMissing();
}

void SecondaryAdNetwork::setAutoCacheAds(bool on) {
    autoCache_ = on;
    // Before start-up only the flag changes, and report does the first caching. Turning it off
    // leaves running loads alone.
    if (on && initialized_)
        cacheMissing();
}

void SecondaryAdNetwork::cacheMissing() {
    const std::string location(kDefaultLocation);
    if (!has(cachedInterstitials_, location) && !has(loadingInterstitials_, location))
        startCache(false, location);
    if (!has(cachedVideos_, location) && !has(loadingVideos_, location))
        startCache(true, location);
}

bool SecondaryAdNetwork::hasInterstitial(std::string_view location) const {
    return has(cachedInterstitials_, location);
}

bool SecondaryAdNetwork::hasRewardedVideo(std::string_view location) const {
    return has(cachedVideos_, location);
}

void SecondaryAdNetwork::cacheInterstitial(std::string_view location) {
    calls_.push_back("cache interstitial " + std::string(location));
    // Before a successful start-up the request is recorded in calls_ and then dropped, with no
    // event. It is not held for later.
    if (initialized_)
        startCache(false, std::string(location));
}

void SecondaryAdNetwork::cacheRewardedVideo(std::string_view location) {
    calls_.push_back("cache rewarded " + std::string(location));
    if (initialized_)
        startCache(true, std::string(location));
}

// Enters the location in the loading list before posting, so that cacheMissing and closed see the
// load under way. The callback takes it out again and either caches the ad or raises a failure; a
// failure starts no retry.
void SecondaryAdNetwork::startCache(bool video, const std::string& location) {
    (video ? loadingVideos_ : loadingInterstitials_).push_back(location);
    platform_.postLoad(nullptr, [this, video, location](const AdPlatform::LoadOutcome& platformOutcome) {
        removeOne(video ? loadingVideos_ : loadingInterstitials_, location);
        AdPlatform::LoadOutcome outcome = platformOutcome;
        // Read when the load ends, not when it was posted, so a policy set in between also decides
        // pending loads.
        if (loadPolicy_) {
            outcome.fills = loadPolicy_->fills;
            outcome.error = loadPolicy_->error;
        }
        if (outcome.fills) {
            auto& cached = video ? cachedVideos_ : cachedInterstitials_;
            // Two loads for one location leave one cached ad, good for one show, though the cached
            // event is raised for both.
            if (!has(cached, location))
                cached.push_back(location);
            platform_.note(line(video ? "didCacheRewardedVideo" : "didCacheInterstitial", location));
            (video ? didCacheRewardedVideo : didCacheInterstitial).raise(location);
            return;
        }
        const char* event = video ? "didFailToLoadRewardedVideo" : "didFailToLoadInterstitial";
        platform_.note(line(event, location, outcome.error));
        (video ? didFailToLoadRewardedVideo : didFailToLoadInterstitial).raise(location, outcome.error);
    });
}

void SecondaryAdNetwork::showInterstitial(std::string_view location) {
    calls_.push_back("show interstitial " + std::string(location));
    display(false, std::string(location));
}

void SecondaryAdNetwork::showRewardedVideo(std::string_view location) {
    calls_.push_back("show rewarded " + std::string(location));
    display(true, std::string(location));
}

// Queues the display of a cached ad; the questions are asked, and the ad is taken from the cache,
// when it is raised.
void SecondaryAdNetwork::display(bool video, const std::string& location) {
    // A failed show goes out through the load-failure event. this and video are captured by value
    // because copies of this lambda run after display has returned.
    auto failed = [this, video](const std::string& at) {
        const char* event = video ? "didFailToLoadRewardedVideo" : "didFailToLoadInterstitial";
        platform_.note(line(event, at, AdError::NotCached));
        (video ? didFailToLoadRewardedVideo : didFailToLoadInterstitial).raise(at, AdError::NotCached);
    };
    // Decided now: an ad that finishes loading before the callback runs does not rescue this show.
    if (!has(video ? cachedVideos_ : cachedInterstitials_, location)) {
        platform_.postNow(nullptr, {}, [failed, location] { failed(location); });
        return;
    }
    platform_.postNow(nullptr, {}, [this, video, location, failed] {
        auto& cached = video ? cachedVideos_ : cachedInterstitials_;
        if (!has(cached, location))
            return failed(location);  // an earlier show took it
        // Comes before the question, so nobody is asked about an ad that can't go up. The ad stays
        // cached and no event is raised, just a note.
        if (platform_.coversScreen()) {
            platform_.note(line(
                video ? "rewarded video not shown over another ad" : "interstitial not shown over another ad",
                location));
            return;
        }
        const char* question = video ? "shouldDisplayRewardedVideo" : "shouldDisplayInterstitial";
        const bool yes = (video ? shouldDisplayRewardedVideo : shouldDisplayInterstitial).ask(true, location);
        platform_.note(line(question, location) + (yes ? " yes" : " no"));
        if (!yes)
            return;
        // Taken out after a yes, since a refusal leaves the ad cached, but before the display
        // events, so a handler that asks hasInterstitial or hasRewardedVideo no longer counts this
        // ad.
        removeOne(cached, location);
        if (video) {
            platform_.showFullScreen(nullptr, {ScreenFullAd::Kind::SecondaryRewarded, location,
                                               AdPlatform::kRewardCountdown, false, false});
            platform_.note(line("willDisplayVideo", location));
            willDisplayVideo.raise(location);
            platform_.note(line("didDisplayRewardedVideo", location));
            didDisplayRewardedVideo.raise(location);
        } else {
            platform_.showFullScreen(nullptr,
                                     {ScreenFullAd::Kind::SecondaryInterstitial, location, 0, false, true});
            platform_.note(line("didDisplayInterstitial", location));
            didDisplayInterstitial.raise(location);
        }
    });
}

void SecondaryAdNetwork::closed(bool video, const std::string& location) {
    auto& close = video ? didCloseRewardedVideo : didCloseInterstitial;
    auto& dismiss = video ? didDismissRewardedVideo : didDismissInterstitial;
    // Close is posted before dismiss. Both references name members, so capturing them by reference
    // stays valid after this function returns, while location has to be copied.
    platform_.postNow(nullptr, line(video ? "didCloseRewardedVideo" : "didCloseInterstitial", location),
                      [&close, location] { close.raise(location); });
    platform_.postNow(nullptr, line(video ? "didDismissRewardedVideo" : "didDismissInterstitial", location),
                      [&dismiss, location] { dismiss.raise(location); });
    // Refills the location that was closed, which need not be the default one, unless an ad for it
    // is already cached or loading.
    if (autoCache_ && initialized_ && !has(video ? cachedVideos_ : cachedInterstitials_, location) &&
        !has(video ? loadingVideos_ : loadingInterstitials_, location))
        startCache(video, location);
}

// A person's touch: a video's click is recorded; an interstitial's is paused for confirmation first
// (it leads out of the app), and offline it cannot be recorded.
void SecondaryAdNetwork::clicked(bool video, const std::string& location) {
    if (video)
        return postClickRecorded(video, location);
    postClickPaused();
    if (platform_.settings().mode == AdsMode::Offline)
        return postClickFailed(location, AdError::Offline);
    postClickRecorded(video, location);
}

// Here the caller picks the ending, and the platform's mode plays no part as it does in clicked.
// error matters for NotRecorded alone.
void SecondaryAdNetwork::click(bool video, const std::string& location, SecondaryClick how, AdError error) {
    switch (how) {
        case SecondaryClick::Recorded:
            return postClickRecorded(video, location);
        case SecondaryClick::Confirmed:
            postClickPaused();
            return postClickRecorded(video, location);
        case SecondaryClick::NotRecorded:
            return postClickFailed(location, error);
    }
}

void SecondaryAdNetwork::postClickRecorded(bool video, const std::string& location) {
    auto& event = video ? didClickRewardedVideo : didClickInterstitial;
    platform_.postNow(nullptr, line(video ? "didClickRewardedVideo" : "didClickInterstitial", location),
                      [&event, location] { event.raise(location); });
}

void SecondaryAdNetwork::postClickPaused() {
    platform_.postNow(nullptr, "secondary didPauseClickForConfirmation",
                      [this] { didPauseClickForConfirmation.raise(); });
}

void SecondaryAdNetwork::postClickFailed(const std::string& location, AdError error) {
    platform_.postNow(nullptr, line("didFailToRecordClick", location, error),
                      [this, location, error] { didFailToRecordClick.raise(location, error); });
}

// The amount ends the log line, as in "secondary didCompleteRewardedVideo Default 10". Caches and
// closing are left untouched.
void SecondaryAdNetwork::rewarded(const std::string& location, int amount) {
    platform_.postNow(nullptr, line("didCompleteRewardedVideo", location) + " " + std::to_string(amount),
                      [this, location, amount] { didCompleteRewardedVideo.raise(location, amount); });
}

}  // namespace eyrie
