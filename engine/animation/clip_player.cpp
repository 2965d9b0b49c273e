/*
 * Moves a clip's time on, gathers the events passed on the way, and mixes curve values before
 * writing them to entities and components. A ClipPlayback binds its curves on the first sample and
 * adds weighted values to a Blend. Several playbacks can share one Blend, and apply must follow
 * the last sample, since nothing is written before it. Events take a separate path: advance hands
 * out pointers into the clip, which must stay alive until fireEvents has used them.
 */
#include "engine/animation/clip_player.h"

#include <cmath>

namespace eyrie::animation {

namespace {

constexpr int kMaxLoopsPerStep = 64;  // a very short loop never fires more events than this per frame

// The curves themselves are not compared, so curves of different clips that drive the same field
// meet in one slot. The key alone is not enough: position and scale of one entity share it and
// differ only by channel.
bool sameTarget(const CurveTarget& a, const CurveTarget& b) {
    return a.key == b.key && a.field == b.field && a.channel == b.channel;
}

Vec3 vec3(const CurveValue& v) {
    return {v[0], v[1], v[2]};
}

Value fieldValue(const FieldType& type, const CurveValue& v) {
    switch (type.kind) {
        case FieldKind::Bool:
            // A blend can fall between false and true: true at weight 0.3 against false at 0.7
            // averages to 0.3 and gives false.
            return v[0] >= 0.5f;
        case FieldKind::Int:
            return static_cast<std::int32_t>(std::lround(v[0]));
        case FieldKind::Float:
            return v[0];
        case FieldKind::Vector2:
            return Vec2{v[0], v[1]};
        case FieldKind::Colour:
            return Color{v[0], v[1], v[2], v[3]};
        default:
            return vec3(v);  // vectors and rotations (Euler angles)
    }
}

void write(const CurveTarget& target, const CurveValue& v) {
    if (target.channel != TransformChannel::None) {
        Entity* e = target.entity.get();
        // The target is looked up again at each write; if it is gone since binding, the value is
        // dropped.
        if (!e)
            return;
        Transform& t = e->transform();
        if (target.channel == TransformChannel::Position)
            t.setLocalPosition(vec3(v));
        else if (target.channel == TransformChannel::Euler)
            t.setLocalEuler(vec3(v));
        else
            t.setLocalScale(vec3(v));
        return;
    }
    if (Component* c = target.component.get())
        writeField(*c, *target.field, fieldValue(*target.field->type, v));
}

// `to` is part of the range, `from` only with includeFrom. For steps from 0.5 to 1 and from 1 to
// 1.5, an event at 1 is found in the first and not again in the second.
void collect(const AnimationClip& clip, double from, double to, bool includeFrom,
             std::vector<const ClipEvent*>& out) {
    for (const ClipEvent& e : clip.events) {
        if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to)
            out.push_back(&e);
    }
}

}  // namespace

bool fieldTakesWidth(const FieldType& type, int width) {
    switch (type.kind) {
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Float:
            return width == 1;
        case FieldKind::Vector2:
            return width == 2;
        case FieldKind::Vector:
        case FieldKind::Rotation:
            return width == 3;
        case FieldKind::Colour:
            return width == 4;
        default:
            return false;
    }
}

TransformChannel transformChannel(std::string_view field) {
    if (field == "position")
        return TransformChannel::Position;
    if (field == "euler")
        return TransformChannel::Euler;
    if (field == "scale")
        return TransformChannel::Scale;
    return TransformChannel::None;
}

void Blend::add(const CurveTarget& target, const CurveValue& value, float weight) {
    Slot* slot = nullptr;
    for (Slot& s : slots_) {
        if (sameTarget(s.target, target)) {
            slot = &s;
            break;
        }
    }
    if (!slot)
        slot = &slots_.emplace_back(Slot{target, {}, 0});
    for (int c = 0; c < 4; ++c)
        slot->sum[c] += value[c] * weight;
    slot->weight += weight;
}

// Divides by the weight actually gathered, so weights need not add up to 1: 10 at weight 0.5 and
// 20 at 0.25 give a sum of 10 and a weight of 0.75, so about 13.3 is written.
void Blend::apply() {
    for (const Slot& s : slots_) {
        // Without weight there is no average and the division would be by 0; the field keeps its
        // value.
        if (s.weight <= 0)
            continue;
        CurveValue average{};
        for (int c = 0; c < 4; ++c)
            average[c] = s.sum[c] / s.weight;
        write(s.target, average);
    }
    slots_.clear();
}

void ClipPlayback::advance(double seconds, std::vector<const ClipEvent*>& crossed) {
    if (!clip_)
        return;
    const double from = elapsed_;
    const bool includeFrom = fresh_;
    fresh_ = false;
    elapsed_ += std::max(seconds, 0.0);
    const AnimationClip& clip = *clip_;
    if (clip.events.empty() || clip.length <= 0)
        return;
    if (clip.wrap != ClipWrap::Loop) {
        // A step that starts past the end has no events left. In a clip of length 2, a step from
        // 1.5 to 3 looks only as far as 2.
        if (from <= clip.length)
            collect(clip, from, std::min(elapsed_, clip.length), includeFrom, crossed);
        return;
    }
    // Loops: each lap from where the time was to the lap's end, then the next laps from 0.
    double lapStart = std::floor(from / clip.length) * clip.length;
    double at = from - lapStart;
    bool include = includeFrom;
    // With length 2, a step from 1.5 to 4.5 looks at 1.5 to 2, then 0 to 2, then 0 to 0.5. Landing
    // exactly on a lap's end adds a lap of no length that finds the events at 0, and the next step
    // leaves them out. The limit counts laps; elapsed_ has moved on in full regardless.
    for (int lap = 0; lap < kMaxLoopsPerStep && lapStart + at <= elapsed_; ++lap) {
        const double lapEnd = std::min(elapsed_ - lapStart, clip.length);
        collect(clip, at, lapEnd, include, crossed);
        if (elapsed_ - lapStart < clip.length)
            break;
        lapStart += clip.length;
        at = 0;
        include = true;
    }
}

void ClipPlayback::bind(Entity& root, ReportedClips& reported) {
    // Set even when targets turn out to be missing, so the lookup is not repeated on later
    // samples; a child added afterwards is not picked up by this playback.
    bound_ = true;
    targets_.clear();
    std::string missing;
    for (const AnimationCurve& curve : clip_->curves) {
        Entity* e = curve.path.empty() ? &root : root.findChild(curve.path);
        const std::string where = curve.path.empty() ? std::string("the object") : "\"" + curve.path + "\"";
        CurveTarget target{&curve, e, nullptr, nullptr, transformChannel(curve.field)};
        if (!e) {
            missing += (missing.empty() ? "" : "; ") + ("no " + where);
            continue;
        }
        if (curve.component == kTransformComponent) {
            target.key = e;
            if (target.channel != TransformChannel::None)
                targets_.push_back(std::move(target));
            continue;  // the library refuses other transform fields
        }
        // The channel was derived from the field name alone. A component field that happens to be
        // called "position" would otherwise make write move the entity instead.
        target.channel = TransformChannel::None;
        target.component = e->getByTypeName(curve.component);
        const ComponentType* type = target.component ? target.component->type() : nullptr;
        target.field = type ? type->field(curve.field) : nullptr;
        if (!target.field || !fieldTakesWidth(*target.field->type, curve.width)) {
            missing += (missing.empty() ? "" : "; ") +
                       ("no " + curve.component + "." + curve.field + " on " + where);
            continue;
        }
        target.key = target.component.get();
        targets_.push_back(std::move(target));
    }
    // insert succeeds only the first time the clip enters this set, so playing it again with a new
    // ClipPlayback and the same set stays quiet.
    if (!missing.empty() && reported.insert(clip_.get()).second) {
        root.engine().log().write("animation: clip \"" + clip_->name + "\" on \"" + root.path() +
                                  "\" skips curves: " + missing);
    }
}

void ClipPlayback::sample(Entity& root, float weight, Blend& blend, ReportedClips& reported) {
    if (!clip_)
        return;
    if (!bound_)
        bind(root, reported);
    const double t = clip_->localTime(elapsed_);
    for (const CurveTarget& target : targets_)
        blend.add(target, target.curve->sample(t), weight);
}

void fireEvents(Component& self, const std::vector<const ClipEvent*>& events) {
    Entity& entity = self.entity();
    for (const ClipEvent* event : events) {
        // A copy: a called method may add or destroy components.
        std::vector<Component*> components;
        for (const auto& c : entity.components())
            components.push_back(c.get());
        for (Component* c : components) {
            // Tested before each call, because the previous one may have switched `self` off or
            // asked for the entity's destruction; the remaining events are then dropped too.
            if (!self.isActiveAndEnabled() || entity.destroyRequested())
                return;
            const MethodInfo* method = c->type() ? c->type()->method(event->method) : nullptr;
            if (method && method->argument == ValueKind::None && c->isActiveAndEnabled())
                method->call(*c, Value{});
        }
    }
}

}  // namespace eyrie::animation
