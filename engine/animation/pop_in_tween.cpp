/*
 * Replay() resets the clock and the scale, and animate() then advances the clock and sets a scale
 * blended between the two ends through eased(). The playing_ flag links them: animate() does
 * nothing until Replay() sets it, and clears it on reaching the end.
 */
#include "engine/animation/pop_in_tween.h"

#include <algorithm>

namespace eyrie {

void PopInTween::reflect(Reflector<PopInTween>& r) {
    r.field("duration", &PopInTween::duration);
    r.field("fromScale", &PopInTween::fromScale);
    r.field("toScale", &PopInTween::toScale);
    r.field("ease", &PopInTween::ease);
    r.field("delay", &PopInTween::delay);
    r.field("playOnActivate", &PopInTween::playOnActivate);
    r.field("unscaledTime", &PopInTween::unscaledTime);
    r.property<bool>(
        "isPlaying", [](const PopInTween& t) { return t.isPlaying(); }, nullptr);
    r.method("Replay", &PopInTween::Replay);
}

float PopInTween::eased(const std::string& ease, float t) {
    t = clamp01(t);
    if (ease == "OutBack") {
        constexpr float c1 = 1.70158f;  // the usual overshoot of about 10 %
        constexpr float c3 = c1 + 1;
        const float u = t - 1;
        // Starts at 0 and ends at 1, passing above 1 between: t = 0.5 gives about 1.09.
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    if (ease == "OutQuad")
        return 1 - (1 - t) * (1 - t);
    return t;
}

void PopInTween::setScale(float scale) {
    transform().setLocalScale(Vec3(scale));
}

void PopInTween::Replay() {
    // Checked here so that a bad name is logged once per replay, not on every frame.
    if (ease != "OutBack" && ease != "OutQuad" && ease != "Linear")
        engine().log().write("PopInTween on \"" + entity().path() + "\": unknown ease \"" + ease +
                             "\" (OutBack, OutQuad or Linear); easing linearly");
    playing_ = true;
    elapsed_ = 0;
    setScale(fromScale);
}

void PopInTween::onActivate() {
    AnimatedComponent::onActivate();
    if (playOnActivate)
        Replay();
}

void PopInTween::animate(const FrameTimes& times) {
    if (!playing_)
        return;
    elapsed_ += times.pick(unscaledTime);
    // Negative during the delay, which the max() below holds at fromScale. With delay 0.1 and
    // duration 0.35, 0.275 s gives 0.5.
    const double t = duration > 0 ? (elapsed_ - delay) / duration : (elapsed_ >= delay ? 1.0 : 0.0);
    if (t >= 1) {
        playing_ = false;
        setScale(toScale);
        return;
    }
    setScale(fromScale + (toScale - fromScale) * eased(ease, static_cast<float>(std::max(t, 0.0))));
}

}  // namespace eyrie
