// Animation clips: named, timed curves that drive reflected fields of an entity's components (or its
// local transform), and events that call methods at set times. The clip library (clip_library.h)
// reads them from content/animations.json; Animator and ClipAnimation play them.
//
//   const AnimationCurve& alpha = clip.curves[0];
//   CurveValue v = alpha.sample(0.25);     // v[0]: the alpha a quarter second in
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/json.h"

namespace eyrie {

// What happens when playback passes the clip's length. Once: the last frame is applied and the clip
// stops (it no longer counts as playing). Loop: it starts over. Clamp: it holds the last frame and
// still counts as playing until it is stopped or replaced.
enum class ClipWrap { Once, Loop, Clamp };

// Between keys: straight lines, a smooth curve through every key (Catmull-Rom), or the earlier key's
// value held until the next key.
enum class Interpolation { Linear, Smooth, Step };

// Up to four numbers: one for float, int and bool fields, two for Vec2, three for Vec3 and rotations
// (Euler angles), four for colours.
using CurveValue = std::array<float, 4>;

struct Keyframe {
    float time = 0;
    CurveValue value{};
};

// Where part of a clip was written, so the library check can point at it.
struct ClipSourceSpot {
    json::Position position;
    std::string where;  // JSON path: clips[3].curves[0].component
};

// The pseudo-component that names an entity's local transform: fields "position", "euler", "scale".
inline constexpr std::string_view kTransformComponent = "Transform";

struct AnimationCurve {
    std::string path;       // "" for the animated entity itself, else a descendant: "Child/Grandchild"
    std::string component;  // a registered component type, or "Transform"
    std::string field;
    int width = 1;  // numbers per key
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // times never decrease
    ClipSourceSpot componentAt;
    ClipSourceSpot fieldAt;

    // The value at `time` (seconds inside the clip); before the first key its value, after the last
    // key the last value.
    CurveValue sample(double time) const;
};

struct ClipEvent {
    float time = 0;
    std::string method;  // a registered method without argument, called on the entity's components
    ClipSourceSpot at;
};

struct AnimationClip {
    std::string name;
    double length = 0;  // seconds, above 0
    ClipWrap wrap = ClipWrap::Once;
    std::vector<AnimationCurve> curves;
    std::vector<ClipEvent> events;  // by time
    std::string file;               // the content file it was read from, for messages

    // The time inside the clip after `elapsed` seconds of playback (loops wrap, others hold the end).
    double localTime(double elapsed) const;
    // True once a "once" clip has played to its end.
    bool finished(double elapsed) const { return wrap == ClipWrap::Once && elapsed >= length; }
};

}  // namespace eyrie
