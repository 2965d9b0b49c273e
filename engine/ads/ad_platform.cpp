/*
 * Simulates ad networks by queueing their events and raising them later, so a handler does not run
 * inside the call that caused its event. Requests become queue entries with a due time; in timed
 * delivery update() raises the due ones and then moves the full-screen ad along, while
 * deliverPending() raises what is waiting at once. A single slot holds the full-screen ad, and
 * banners and native ads are kept in lists for drawing and hit tests. Queue entries and the slot
 * hold strong references to their ads, because the callbacks use raw pointers.
 */
#include "engine/ads/ad_platform.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/pending.h"
#include "engine/ui/canvas.h"

namespace eyrie {

namespace {

constexpr double kSecondaryStartSeconds = 1.0;
constexpr double kOfflineFailSeconds = 0.1;
constexpr double kPatientAfterRewardSeconds = 1.0;
// Real time adds up frame by frame; a due time reached within this counts as reached.
constexpr double kTimeSlack = 1e-9;
constexpr const char* kNetworkError = "Network error: the device is offline";

AdapterStatusMap defaultAdapters(AdsMode mode) {
    const bool ready = mode != AdsMode::Offline;
    const AdapterStatus status{ready ? AdapterState::Ready : AdapterState::NotReady,
                               ready ? "Ready" : "Timeout", 0};
    return {{"vorna.MediationAdapter", status}, {"DriftcoveAdapter", status}};
}

// Ten frames of 0.1 s can add up to just under 1.0; the slack still lets an event due at 1.0 go
// out on that frame.
bool dueNow(const AdPlatform::Pending& p, double now) {
    return p.due <= now + kTimeSlack;
}
// The test deliverPending() uses: it ignores the due time, so a load still waiting out its delay
// is raised too.
bool always(const AdPlatform::Pending&, double) {
    return true;
}

}  // namespace

// The match is exact and case-sensitive: "Test" or an empty text gives no mode, and the caller
// must handle that.
std::optional<AdsMode> parseAdsMode(std::string_view text) {
    if (text == "test")
        return AdsMode::Test;
    if (text == "fail")
        return AdsMode::Fail;
    if (text == "offline")
        return AdsMode::Offline;
    return std::nullopt;
}

std::string_view adsModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::Test:
            return "test";
        case AdsMode::Fail:
            return "fail";
        case AdsMode::Offline:
            return "offline";
    }
    return "test";
}

// ---------------------------------------------------------------- life

AdPlatform::AdPlatform(Engine& engine, AdsSettings settings)
    : engine_(engine),
      settings_(settings),
      primary_(*this),
      secondary_(*this),
      adapters_(defaultAdapters(settings.mode)),
      delays_(settings.seed),
      lastUpdate_(engine.clock().realTime()),
      alive_(std::make_shared<AdPlatform*>(this)) {
    if (settings_.toastPlugin)
        toast_ = std::make_unique<ToastPlugin>();
    // The secondary network starts itself when the app starts.
    Pending startUp;
    // The start-up goes through the same queue as ad events, so without timed delivery it waits
    // for deliverPending().
    startUp.due = now() + kSecondaryStartSeconds;
    startUp.raise = [this](const LoadOutcome&) { secondary_.started(); };
    post(std::move(startUp));
}

AdPlatform::~AdPlatform() {
    // Ad objects that outlive the platform find it gone from here on, also those freed just below.
    alive_.reset();
    // The slot and the queue may hold the last reference to an ad. Emptying them here, in the
    // destructor's body, means those ads are freed while the other members still exist.
    fullScreen_.reset();
    queue_.clear();
}

AdPlatform* AdPlatform::of(Engine& engine) {
    return engine.system<AdPlatform>();
}

AdPlatform& installAds(Engine& engine, AdsSettings settings) {
    // A second call returns the platform already installed and ignores the settings it was given.
    if (AdPlatform* existing = AdPlatform::of(engine))
        return *existing;
    return engine.addSystem(std::make_unique<AdPlatform>(engine, settings));
}

void AdPlatform::track(const std::shared_ptr<AdObject>& object) {
    // post() and showFullScreen() lock this to get their strong reference. An ad that was not
    // tracked first would be queued or shown without being kept alive.
    object->self_ = object;
}

// ---------------------------------------------------------------- the queue

void AdPlatform::post(Pending pending) {
    auto entry = std::make_shared<Pending>(std::move(pending));
    // Numbers only grow and entries are only appended, so the queue stays sorted by sequence;
    // raisePass() relies on that to stop early.
    entry->sequence = nextSequence_++;
    // The strong reference keeps the raw target pointer inside the callback valid until the entry
    // has been raised and removed.
    if (entry->target)
        entry->keep = entry->target->self_.lock();
    queue_.push_back(std::move(entry));
}

void AdPlatform::postNow(AdObject* target, std::string line, std::function<void()> raise) {
    Pending pending;
    // Due at once, yet still raised only by a pass. When a handler posts this during a pass, it
    // waits for the next one.
    pending.due = now();
    pending.target = target;
    pending.raise = [this, line = std::move(line), raise = std::move(raise)](const LoadOutcome&) {
        // The line is noted on delivery, not on posting, so the notes follow the order in which
        // handlers run.
        if (!line.empty())  // events that decide their own lines when raised
            note(line);
        raise();
    };
    post(std::move(pending));
}

void AdPlatform::postLoad(AdObject* target, std::function<void(const LoadOutcome&)> finish) {
    Pending pending;
    pending.due = now() + loadDelay();
    pending.target = target;
    // Whether the load succeeds is not settled here: raisePass() asks loadOutcome() at delivery,
    // so a setFill() or setFail() made in between still decides it.
    pending.raise = std::move(finish);
    post(std::move(pending));
}

double AdPlatform::loadDelay() {
    // Returns before drawing from the generator, so offline loads do not use up its sequence.
    if (settings_.mode == AdsMode::Offline)
        return kOfflineFailSeconds;
    // Our own mapping of the generator's bits, so a seed gives the same delays everywhere.
    const double unit = static_cast<double>(delays_() >> 11) * 0x1.0p-53;
    // The shift keeps the top 53 bits of a 64-bit draw, as many as a double holds exactly, and the
    // scale makes them a fraction below 1. A draw of 2^63 gives 0.5 and so a delay of 1.0 s;
    // delays run from 0.5 to just under 1.5 s.
    return 0.5 + unit;
}

AdPlatform::LoadOutcome AdPlatform::loadOutcome() const {
    const AdError error = settings_.mode == AdsMode::Offline ? AdError::Offline : AdError::NoFill;
    // A forced result wins over the mode and stays until setFill() or setFail() replaces it. The
    // error code still follows the mode, so a forced failure reports Offline only in offline mode.
    if (fillPolicy_)
        return {*fillPolicy_, failMessage_, error};
    switch (settings_.mode) {
        case AdsMode::Test:
            return {true, {}, error};
        case AdsMode::Fail:
            return {false, "No fill", error};
        case AdsMode::Offline:
            return {false, kNetworkError, error};
    }
    return {};
}

void AdPlatform::setFill() {
    fillPolicy_ = true;
}

void AdPlatform::setFail(std::string message) {
    fillPolicy_ = false;
    failMessage_ = std::move(message);
}

int AdPlatform::raisePass(bool (*ready)(const Pending&, double now)) {
    // Entries that handlers queue during the pass get later sequence numbers and wait.
    const std::uint64_t limit = nextSequence_;
    // Read once, so the whole pass judges due times against the same moment.
    const double time = now();
    int count = 0;
    ++raising_;
    // By index: handlers may append to the queue while it is walked.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // A copy of the pointer, so the entry outlives whatever its handler does to the queue.
        const std::shared_ptr<Pending> entry = queue_[i];
        // With entries 5 and 6 queued the limit is 7; if the handler of 5 posts entry 7, the walk
        // stops there. Without this, a handler that posts again each time would keep the pass from
        // ending.
        if (entry->sequence >= limit)
            break;
        if (entry->done || entry->dropped || !ready(*entry, time))
            continue;
        // Marked before the call, because a handler may itself start a pass, which would otherwise
        // raise this entry a second time.
        entry->done = true;
        ++count;
        entry->raise(loadOutcome());
    }
    --raising_;
    // Only the outermost pass compacts. Removing entries in a nested one would shift the indexes
    // the outer loop is still using.
    if (raising_ == 0)
        compactQueue();
    return count;
}

void AdPlatform::compactQueue() {
    std::vector<std::shared_ptr<Pending>> finished;
    std::deque<std::shared_ptr<Pending>> waiting;
    for (auto& entry : queue_) {
        if (entry->done || entry->dropped)
            finished.push_back(std::move(entry));
        else
            waiting.push_back(std::move(entry));
    }
    // Until this swap the queue holds moved-from, null pointers. Freeing an ad earlier could lead
    // back into dropEvents(), which reads through every pointer in the queue.
    queue_.swap(waiting);
    // Objects kept alive only by these entries may be freed now, with the queue already consistent.
    finished.clear();
}

int AdPlatform::deliverPending() {
    // One pass only: events that handlers queue meanwhile remain, so draining a chain of events
    // takes repeated calls until nothing is pending.
    return raisePass(&always);
}

std::size_t AdPlatform::pendingCount() const {
    // Raised and dropped entries stay in the queue until a pass compacts it, so the queue's size
    // would count too many.
    return static_cast<std::size_t>(
        std::count_if(queue_.begin(), queue_.end(), [](const auto& e) { return !e->done && !e->dropped; }));
}

void AdPlatform::dropEvents(const AdObject* object) {
    // Marked, not erased: a pass may be walking the queue, and the entries may hold the object.
    for (auto& entry : queue_) {
        if (entry->target == object)
            entry->dropped = true;
    }
    // An ad dropped while on screen leaves the slot without a closed event; only closeFullScreen()
    // queues one.
    if (fullScreen_ && fullScreen_->object == object) {
        auto leaving = std::move(fullScreen_);  // freed after the slot is empty
    }
}

void AdPlatform::forget(const AdObject* object) {
    dropEvents(object);
    // The list holds raw pointers that banners() and pointerPressed() read through, so a banner
    // must be taken out before it is freed.
    std::erase(banners_, object);
}

void AdPlatform::update() {
    const double time = now();
    const double delta = time - lastUpdate_;
    // Moved on in held delivery too, since toasts need the time of this frame alone.
    lastUpdate_ = time;
    if (settings_.delivery == AdsDelivery::Timed) {
        // Events go first: an ad shown by a handler in this pass starts its countdown in the same
        // update. A close made by the viewer afterwards is queued, and its event goes out in a
        // later pass.
        raisePass(&dueNow);
        advanceViewer();
    }
    // Toasts are on the device, not the network: they run in held delivery too.
    if (toast_)
        toast_->advance(delta);
}

// ---------------------------------------------------------------- the screen

std::vector<ScreenBanner> AdPlatform::banners() const {
    std::vector<ScreenBanner> out;
    for (const AdObject* object : banners_) {
        // The cast is unchecked, so nothing but a BannerAd may be put in this list.
        const auto* banner = static_cast<const BannerAd*>(object);
        if (banner->onScreen())
            out.push_back({adRect(banner->size(), banner->position(), engine_.screenSize()), banner->size(),
                           banner->position(), banner->unitId()});
    }
    return out;
}

const ScreenFullAd* AdPlatform::fullScreenAd() const {
    // The pointer is good only while this ad holds the slot; ask again after anything that may
    // close or replace it.
    return fullScreen_ ? &fullScreen_->view : nullptr;
}

void AdPlatform::showFullScreen(AdObject* object, ScreenFullAd view) {
    fullScreen_ = std::make_unique<FullScreen>();
    fullScreen_->view = std::move(view);
    // For the primary kinds this must not be null, because closing and paying cast it to the ad's
    // class and write or read through it.
    fullScreen_->object = object;
    fullScreen_->keep = object ? object->self_.lock() : nullptr;
    fullScreen_->shownAt = now();
}

void AdPlatform::closeFullScreen() {
    if (!fullScreen_)
        return;
    // The slot is emptied first; `closing` keeps the object alive while its close is queued.
    const std::unique_ptr<FullScreen> closing = std::move(fullScreen_);
    const ScreenFullAd& view = closing->view;
    switch (view.kind) {
        case ScreenFullAd::Kind::Interstitial: {
            auto* ad = static_cast<InterstitialAd*>(closing->object);
            // The state changes at once while the event waits in the queue, so code that runs
            // before the closed handler already sees the ad as closed.
            ad->state_ = AdState::Closed;
            // The posted entry takes its own strong reference, which carries the ad on after
            // `closing` is gone.
            postNow(ad, "primary interstitial closed", [ad] { ad->OnAdClosed.raise(*ad, AdEventArgs{}); });
            break;
        }
        case ScreenFullAd::Kind::Rewarded: {
            auto* ad = static_cast<RewardedAd*>(closing->object);
            ad->state_ = AdState::Closed;
            postNow(ad, "primary rewarded closed", [ad] { ad->OnAdClosed.raise(*ad, AdEventArgs{}); });
            break;
        }
        case ScreenFullAd::Kind::SecondaryInterstitial:
            secondary_.closed(false, view.unitOrLocation);
            break;
        case ScreenFullAd::Kind::SecondaryRewarded:
            secondary_.closed(true, view.unitOrLocation);
            break;
    }
}

void AdPlatform::payReward(double amount, std::string type) {
    // The slot must be filled; both callers check that first.
    FullScreen& shown = *fullScreen_;
    shown.view.rewardEarned = true;
    shown.view.closable = true;
    shown.view.countdown = 0;
    // Starts the patient viewer's wait, which advanceViewer() measures from here.
    shown.rewardAt = now();
    if (shown.view.kind == ScreenFullAd::Kind::SecondaryRewarded) {
        // This network gets a whole number and no type: 2.6 is passed on as 3.
        secondary_.rewarded(shown.view.unitOrLocation, static_cast<int>(std::lround(amount)));
        return;
    }
    auto* ad = static_cast<RewardedAd*>(shown.object);
    Reward reward{amount, std::move(type)};
    // Only the note is rounded: a reward of 2.5 is noted as 3, while the handler receives 2.5.
    std::string line = "primary rewarded earned reward " +
                       std::to_string(static_cast<long long>(std::lround(amount))) + " " + reward.type;
    postNow(ad, std::move(line), [ad, reward] { ad->OnUserEarnedReward.raise(*ad, reward); });
}

// Timed delivery: the countdown runs, and the patient viewer closes what it has seen.
void AdPlatform::advanceViewer() {
    if (!fullScreen_)
        return;
    FullScreen& shown = *fullScreen_;
    const double time = now();
    const bool rewarded = shown.view.kind == ScreenFullAd::Kind::Rewarded ||
                          shown.view.kind == ScreenFullAd::Kind::SecondaryRewarded;
    if (rewarded && !shown.view.rewardEarned) {
        // Computed afresh from the time the ad was shown instead of being reduced each frame, so
        // frame lengths do not add up errors.
        shown.view.countdown = std::max(0.0, kRewardCountdown - (time - shown.shownAt));
        if (shown.view.countdown <= kTimeSlack) {
            if (shown.view.kind == ScreenFullAd::Kind::Rewarded) {
                const Reward reward = static_cast<RewardedAd*>(shown.object)->reward();
                payReward(reward.amount, reward.type);
            } else {
                payReward(secondary_.rewardPerVideo(), {});
            }
        }
        // Also leaves on the frame that paid, so a rewarded ad is closed in a later update at the
        // earliest.
        return;
    }
    if (settings_.viewer != AdsViewer::Patient)
        return;
    // payReward() sets the reward's time together with rewardEarned, so it has a value once a
    // rewarded ad gets this far. A reward paid at 10.0 s closes the ad at 11.0 s.
    const double closeAt =
        rewarded ? *shown.rewardAt + kPatientAfterRewardSeconds : shown.shownAt + kPatientInterstitialSeconds;
    if (time + kTimeSlack >= closeAt)
        closeFullScreen();
}

bool AdPlatform::pointerPressed(const Vec2& point, const Vec2& screen) {
    if (fullScreen_) {
        const FullScreenAdLayout layout = fullScreenAdLayout(screen);
        // Tested before the body, and a press on it while the ad is not yet closable does nothing.
        // It is swallowed, like a press elsewhere in the top strip.
        if (layout.closeButton.contains(point)) {
            if (fullScreen_->view.closable)
                closeFullScreen();
        } else if (layout.body.contains(point)) {
            clickFullScreen();
        }
        return true;  // the ad covers everything
    }
    // The banner created last is drawn on top.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
        auto* banner = static_cast<BannerAd*>(*it);
        if (banner->onScreen() && adRect(banner->size(), banner->position(), screen).contains(point)) {
            clickBanner(*banner);
            return true;
        }
    }
    if (const Entity* part = nativeAdPartAt(point, screen))
        return clickNativeAd(*part);
    return false;
}

// ---------------------------------------------------------------- native ads

std::shared_ptr<NativeAd> AdPlatform::serveNativeAd() {
    auto ad = std::make_shared<NativeAd>(nativeTestCreative(nativeServed_++));
    // The list holds weak pointers and so does not keep ads alive; clearing expired ones at each
    // serving stops it from growing without end.
    std::erase_if(nativeAds_, [](const std::weak_ptr<NativeAd>& served) { return served.expired(); });
    nativeAds_.push_back(ad);
    return ad;
}

const Entity* AdPlatform::nativeAdPartAt(const Vec2& point, const Vec2& screen) {
    // At a screen height of 720, a press 700 pixels down becomes 20 up.
    const Vec2 up{point.x, screen.y - point.y};  // the UI measures from the bottom-left
    for (auto it = nativeAds_.rbegin(); it != nativeAds_.rend(); ++it) {
        const std::shared_ptr<NativeAd> ad = it->lock();
        if (!ad)
            continue;
        for (const NativeAd::Registration& r : ad->registrations()) {
            const Entity* entity = r.entity.get();
            // A part that is gone, inactive or fully transparent cannot be hit, so the press can
            // reach a part of an older ad at the same place.
            if (!entity || !entity->activeInHierarchy() || UiGroup::effectiveAlpha(*entity) <= 0)
                continue;
            if (const UiRect* rect = entity->get<UiRect>(); rect && rect->contains(up))
                return entity;
        }
    }
    return nullptr;
}

bool AdPlatform::clickNativeAd(const Entity& part, std::string* whyNot) {
    // An entity registered again with a later ad belongs to that one.
    for (auto it = nativeAds_.rbegin(); it != nativeAds_.rend(); ++it) {
        const std::shared_ptr<NativeAd> ad = it->lock();
        // recordClick() both tests and records, so the walk must end at its first success or one
        // click could count for several ads.
        if (!ad || !ad->recordClick(part))
            continue;
        const std::string_view name = nativeAdPartName(ad->clicks().back());
        note("primary native clicked " + std::string(name));
        engine_.log().info("ads: native ad \"" + ad->headline() + "\" clicked on its " + std::string(name));
        return true;
    }
    if (whyNot)
        *whyNot = "\"" + part.name() + "\" is not registered with a native ad";
    return false;
}

void AdPlatform::clickFullScreen() {
    // A primary ad's body is only a picture here; the secondary network counts clicks.
    switch (fullScreen_->view.kind) {
        case ScreenFullAd::Kind::SecondaryInterstitial:
            secondary_.clicked(false, fullScreen_->view.unitOrLocation);
            break;
        case ScreenFullAd::Kind::SecondaryRewarded:
            secondary_.clicked(true, fullScreen_->view.unitOrLocation);
            break;
        default:
            break;
    }
}

void AdPlatform::clickBanner(AdObject& object) {
    auto* banner = static_cast<BannerAd*>(&object);
    // All three are due now and keep this order by sequence, usually within one pass. If the first
    // handler leads to dropEvents() for this banner, the others are skipped.
    postNow(banner, "primary banner opening",
            [banner] { banner->OnAdOpening.raise(*banner, AdEventArgs{}); });
    postNow(banner, "primary banner leaving application",
            [banner] { banner->OnAdLeavingApplication.raise(*banner, AdEventArgs{}); });
    postNow(banner, "primary banner closed", [banner] { banner->OnAdClosed.raise(*banner, AdEventArgs{}); });
}

bool AdPlatform::backPressed() {
    // False means the key was not used, which includes an ad that is on screen but cannot be
    // closed yet.
    if (!fullScreen_ || !fullScreen_->view.closable)
        return false;
    closeFullScreen();
    return true;
}

// ---------------------------------------------------------------- scenario controls

bool AdPlatform::closeShown(std::string* whyNot) {
    if (!fullScreen_) {
        if (whyNot)
            *whyNot = "no ad is on screen";
        return false;
    }
    // Unlike backPressed() and the close button, this does not look at `closable`.
    closeFullScreen();  // a scenario may close a rewarded ad before its reward
    return true;
}

bool AdPlatform::clickSecondaryShown(SecondaryClick how, AdError error, std::string* whyNot) {
    // With no ad the kind falls back to a primary one, so the single test below refuses both cases
    // and the slot is never read while empty.
    const auto kind = fullScreen_ ? fullScreen_->view.kind : ScreenFullAd::Kind::Interstitial;
    if (kind != ScreenFullAd::Kind::SecondaryInterstitial && kind != ScreenFullAd::Kind::SecondaryRewarded) {
        if (whyNot)
            *whyNot = fullScreen_ ? "the ad on screen is the primary network's" : "no ad is on screen";
        return false;
    }
    secondary_.click(kind == ScreenFullAd::Kind::SecondaryRewarded, fullScreen_->view.unitOrLocation, how,
                     error);
    return true;
}

bool AdPlatform::rewardShown(double amount, std::string type, std::string* whyNot) {
    auto refuse = [whyNot](std::string reason) {
        if (whyNot)
            *whyNot = std::move(reason);
        return false;
    };
    if (!fullScreen_)
        return refuse("no ad is on screen");
    const auto kind = fullScreen_->view.kind;
    if (kind != ScreenFullAd::Kind::Rewarded && kind != ScreenFullAd::Kind::SecondaryRewarded)
        return refuse("the ad on screen is an interstitial");
    // Keeps it to one reward per showing. Paying here ahead of the countdown also sets
    // rewardEarned, which stops advanceViewer() from paying again.
    if (fullScreen_->view.rewardEarned)
        return refuse("the ad on screen has already paid its reward");
    payReward(amount, std::move(type));
    return true;
}

void AdPlatform::setAdapters(AdapterStatusMap adapters) {
    // Replaces the whole map, so adapters left out of the new one disappear.
    adapters_ = std::move(adapters);
}

}  // namespace eyrie
