// Playing one clip on an entity tree: binding its curves to fields, advancing its time, finding the
// events it crosses, and blending the values of several clips into weighted averages.
// Internal to the animation module (Animator and ClipAnimation share it).
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/core.h"

namespace eyrie::animation {

enum class TransformChannel { None, Position, Euler, Scale };

// One curve bound to what it drives: a reflected field of a component, or a transform channel.
struct CurveTarget {
    const AnimationCurve* curve = nullptr;
    Ref<Entity> entity;  // transform curves
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    TransformChannel channel = TransformChannel::None;
    const Object* key = nullptr;  // what is written (entity or component), as the blend's identity
};

// Collects weighted values per target and writes their weighted averages.
class Blend {
  public:
    void add(const CurveTarget& target, const CurveValue& value, float weight);
    void apply();  // writes every target and starts over

  private:
    struct Slot {
        CurveTarget target;
        CurveValue sum{};
        float weight = 0;
    };
    std::vector<Slot> slots_;
};

// The clips whose missing targets were already reported by one component (once per clip and entity).
using ReportedClips = std::set<const AnimationClip*>;

class ClipPlayback {
  public:
    ClipPlayback() = default;
    explicit ClipPlayback(std::shared_ptr<const AnimationClip> clip) : clip_(std::move(clip)) {}

    const AnimationClip* clip() const { return clip_.get(); }
    const std::shared_ptr<const AnimationClip>& shared() const { return clip_; }
    double elapsed() const { return elapsed_; }
    bool finished() const { return clip_ && clip_->finished(elapsed_); }

    // Moves the time on by `seconds` and appends the events crossed (each once; at the start of the
    // clip and of every loop the events at time 0 are included).
    void advance(double seconds, std::vector<const ClipEvent*>& crossed);
    // Adds the clip's values at its current time. Curves are bound to `root`'s tree on first use; a
    // missing target is logged once per clip for `reported` and its curve skipped.
    void sample(Entity& root, float weight, Blend& blend, ReportedClips& reported);

  private:
    void bind(Entity& root, ReportedClips& reported);

    std::shared_ptr<const AnimationClip> clip_;
    double elapsed_ = 0;
    bool fresh_ = true;  // no time has passed yet: events at 0 are still ahead
    bool bound_ = false;
    std::vector<CurveTarget> targets_;
};

// Calls each event's method on every component of `entity` that has it (registered, no argument).
// Stops when the entity or `self` is deactivated or destroyed by one of the calls.
void fireEvents(Component& self, const std::vector<const ClipEvent*>& events);

// Whether a field of this kind takes curve values `width` numbers wide.
bool fieldTakesWidth(const FieldType& type, int width);
// Transform channels by field name; None when the name is not one.
TransformChannel transformChannel(std::string_view field);

}  // namespace eyrie::animation
