/*
 * Plays library clips on an entity, alone or cross-fading. Play and CrossFade only edit the list
 * of tracks, each holding a clip's playback, weight and fade; the values reach the entity in
 * animate, which once a frame moves the fades, advances every clip, writes one weighted average
 * per target, drops the tracks that ended and fires the crossed events last. Speeds are stored by
 * clip name apart from the tracks, so stopping or restarting a clip keeps them.
 */
#include "engine/animation/clip_animation.h"

#include <algorithm>

#include "engine/math.h"

namespace eyrie {

void ClipAnimation::reflect(Reflector<ClipAnimation>& r) {
    r.field("clips", &ClipAnimation::clips);
    r.field("clip", &ClipAnimation::clip);
    r.field("playOnActivate", &ClipAnimation::playOnActivate);
    r.field("unscaledTime", &ClipAnimation::unscaledTime);
    r.property<bool>(
        "isPlaying", [](const ClipAnimation& a) { return a.isPlaying(); }, nullptr);
    // What it is doing, for the inspector and scenarios: the current clip, its speed and time, whether
    // a cross-fade runs, and every playing clip.
    r.property<std::string>(
        "playingClip", [](const ClipAnimation& a) { return a.currentClip(); }, nullptr);
    r.property<float>(
        "speed", [](const ClipAnimation& a) { return a.speed(a.currentClip()); }, nullptr);
    r.property<float>(
        "time",
        [](const ClipAnimation& a) {
            for (const ClipTrackView& t : a.trackViews()) {
                if (t.clip == a.currentClip() && t.fade != "out")
                    return t.time;
            }
            return 0.0f;
        },
        nullptr);
    r.property<bool>(
        "crossFading", [](const ClipAnimation& a) { return a.crossFading(); }, nullptr);
    r.view<std::vector<ClipTrackView>>("tracks", [](const ClipAnimation& a) { return a.trackViews(); });
    r.method("Play", &ClipAnimation::playDefault);
    r.method("PlayClip", &ClipAnimation::playNamed);
    r.method("CrossFade", &ClipAnimation::crossFadeNamed);
    r.method("Stop", &ClipAnimation::Stop);
    r.method("SetSpeed", &ClipAnimation::setSpeedNamed);
}

// Gives the clip only when it is in `clips` or is the default, and the library also has it;
// otherwise logs the first reason that applies and returns null, on which Play and CrossFade leave
// the tracks alone.
std::shared_ptr<const AnimationClip> ClipAnimation::playable(std::string_view name) {
    const auto listed =
        std::any_of(clips.begin(), clips.end(), [&](const ClipAsset& c) { return c.name == name; });
    const AnimationSystem* system = AnimationSystem::of(engine());
    auto found = system ? system->clip(name) : nullptr;
    if ((listed || clip.name == name) && found)
        return found;
    std::string why = !listed && clip.name != name ? "it is not one of its clips"
                      : system                     ? "the clip library has no such clip"
                                                   : "the animation system is not installed";
    engine().log().write("ClipAnimation on \"" + entity().path() + "\": cannot play \"" + std::string(name) +
                         "\": " + why);
    return nullptr;
}

void ClipAnimation::Play() {
    if (clip.empty()) {
        engine().log().write("ClipAnimation on \"" + entity().path() + "\": no default clip to play");
        return;
    }
    Play(clip.name);
}

void ClipAnimation::Play(std::string_view name) {
    auto found = playable(name);
    if (!found)
        return;
    // Even a clip that is already playing restarts at time 0, because its old track goes too.
    tracks_.clear();
    tracks_.push_back(Track{std::string(name), animation::ClipPlayback(std::move(found)), 1, 1, 0});
}

void ClipAnimation::CrossFade(std::string_view name, float fadeLength) {
    auto found = playable(name);
    if (!found)
        return;
    // A clip that is still playing, even fading out, keeps its time and weight, so turning back
    // mid-fade does not jump; a new one enters at weight 0.
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.name == name; });
    if (it == tracks_.end()) {
        tracks_.push_back(Track{std::string(name), animation::ClipPlayback(std::move(found)), 0, 1, 0});
        it = std::prev(tracks_.end());
    }
    // No fade: the target is moved out before the list is cleared, since it lives in that list.
    // Returning here also keeps the division below from dividing by 0.
    if (fadeLength <= 0) {
        Track target = std::move(*it);
        target.weight = 1, target.target = 1, target.fadeRate = 0;
        tracks_.clear();
        tracks_.push_back(std::move(target));
        return;
    }
    // All tracks share one rate, meant for a full 0 to 1: over 0.3 s it is about 3.33 per second,
    // so a clip turned back at weight 0.4 is up again after 0.18 s.
    for (Track& t : tracks_) {
        t.target = &t == &*it ? 1.0f : 0.0f;
        t.fadeRate = 1.0f / fadeLength;
    }
}

void ClipAnimation::Stop() {
    tracks_.clear();
}

void ClipAnimation::setSpeed(std::string_view name, float speed) {
    speeds_.insert_or_assign(std::string(name), speed);
}

float ClipAnimation::speed(std::string_view name) const {
    auto it = speeds_.find(name);
    return it == speeds_.end() ? 1.0f : it->second;
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    return std::any_of(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.name == name; });
}

std::vector<ClipTrack> ClipAnimation::playing() const {
    std::vector<ClipTrack> out;
    for (const Track& t : tracks_)
        out.push_back({t.name, t.playback.clip()->localTime(t.playback.elapsed()), t.weight});
    return out;
}

void ClipTrackView::reflect(Reflector<ClipTrackView>& r) {
    r.named("ClipTrack");
    r.field("clip", &ClipTrackView::clip);
    r.field("time", &ClipTrackView::time);
    r.field("speed", &ClipTrackView::speed);
    r.field("weight", &ClipTrackView::weight);
    r.field("fade", &ClipTrackView::fade);
}

std::vector<ClipTrackView> ClipAnimation::trackViews() const {
    std::vector<ClipTrackView> out;
    out.reserve(tracks_.size());
    for (const Track& t : tracks_) {
        const char* fade = t.fadeRate == 0 ? "" : t.target > 0 ? "in" : "out";
        out.push_back({t.name, static_cast<float>(t.playback.clip()->localTime(t.playback.elapsed())),
                       speed(t.name), t.weight, fade});
    }
    return out;
}

// The last track headed for full weight: the one a cross-fade rises to, or the one playing alone.
std::string ClipAnimation::currentClip() const {
    // Finds nothing when the target of a fade was a "once" clip that ended first, while the others
    // are still falling.
    for (auto it = tracks_.rbegin(); it != tracks_.rend(); ++it) {
        if (it->target > 0)
            return it->name;
    }
    return {};
}

bool ClipAnimation::crossFading() const {
    return std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.fadeRate != 0; });
}

void ClipAnimation::onActivate() {
    AnimatedComponent::onActivate();
    if (playOnActivate && !clip.empty())
        Play();
}

void ClipAnimation::onDeactivate() {
    AnimatedComponent::onDeactivate();
    Stop();
}

void ClipAnimation::animate(const FrameTimes& times) {
    if (tracks_.empty())
        return;
    const double dt = times.pick(unscaledTime);
    // Raw pointers into the clips. The tracks that own those clips may be erased before the events
    // are fired, or by a called method, so `keep` holds them until the end.
    std::vector<const ClipEvent*> events;
    std::vector<std::shared_ptr<const AnimationClip>> keep;  // the events' clips, while they run
    for (Track& t : tracks_) {
        // Fades run on plain time; the clip's own speed only scales its playback below.
        if (t.fadeRate > 0)
            t.weight = moveTowards(t.weight, t.target, t.fadeRate * static_cast<float>(dt));
        const std::size_t before = events.size();
        t.playback.advance(dt * speed(t.name), events);
        if (events.size() > before)
            keep.push_back(t.playback.shared());
        t.playback.sample(entity(), t.weight, blend_, reported_);
    }
    blend_.apply();
    // A "once" clip stops after its last frame was applied; a faded-out clip stops at weight 0.
    std::erase_if(tracks_,
                  [](const Track& t) { return t.playback.finished() || (t.target == 0 && t.weight <= 0); });
    // Targets are only ever 1 or 0, so the exact comparison holds. Clearing the rate is what ends
    // crossFading().
    for (Track& t : tracks_) {
        if (t.target == 1 && t.weight >= 1)
            t.fadeRate = 0;
    }
    // Last, because a called method may play or stop clips here and so change the tracks, which no
    // loop is walking any more.
    if (!events.empty())
        animation::fireEvents(*this, events);
}

}  // namespace eyrie
