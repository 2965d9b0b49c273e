#include "engine/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace eyrie {

namespace {

// The slope at key i, from its neighbours (one-sided at the ends); keys at the same time give 0.
float slope(const std::vector<Keyframe>& keys, std::size_t i, int c) {
    const std::size_t before = i == 0 ? 0 : i - 1;
    const std::size_t after = std::min(i + 1, keys.size() - 1);
    const float span = keys[after].time - keys[before].time;
    return span > 0 ? (keys[after].value[c] - keys[before].value[c]) / span : 0.0f;
}

// Cubic Hermite between keys i and i + 1 at fraction s, with Catmull-Rom slopes, so the curve passes
// through every key.
float hermite(const std::vector<Keyframe>& keys, std::size_t i, float s, int c) {
    const float h = keys[i + 1].time - keys[i].time;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * keys[i].value[c] + (s3 - 2 * s2 + s) * h * slope(keys, i, c) +
           (-2 * s3 + 3 * s2) * keys[i + 1].value[c] + (s3 - s2) * h * slope(keys, i + 1, c);
}

}  // namespace

CurveValue AnimationCurve::sample(double time) const {
    if (keys.empty())
        return {};
    const auto t = static_cast<float>(time);
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    // The segment [keys[i], keys[i + 1]) holding t; its span is above 0.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float at, const Keyframe& k) { return at < k.time; });
    const auto i = static_cast<std::size_t>(next - keys.begin()) - 1;
    if (interpolation == Interpolation::Step)
        return keys[i].value;
    const float s = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
    CurveValue out{};
    for (int c = 0; c < width; ++c) {
        out[c] = interpolation == Interpolation::Smooth
                     ? hermite(keys, i, s, c)
                     : keys[i].value[c] + (keys[i + 1].value[c] - keys[i].value[c]) * s;
    }
    return out;
}

double AnimationClip::localTime(double elapsed) const {
    if (length <= 0)
        return 0;
    if (wrap == ClipWrap::Loop)
        return std::fmod(std::max(elapsed, 0.0), length);
    return std::clamp(elapsed, 0.0, length);
}

}  // namespace eyrie
