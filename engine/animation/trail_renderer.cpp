/*
 * Keeps the points of a trail behind a moving entity and works out their width and colour from
 * age. animate ages and drops points before it adds one, and the trail is listed in the engine's
 * ActiveEffects while active.
 */
#include "engine/animation/trail_renderer.h"

#include <algorithm>

#include "engine/animation/active_effects.h"

namespace eyrie {

void TrailRenderer::reflect(Reflector<TrailRenderer>& r) {
    r.field("time", &TrailRenderer::time);
    r.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    r.field("startWidth", &TrailRenderer::startWidth);
    r.field("endWidth", &TrailRenderer::endWidth);
    r.field("startColour", &TrailRenderer::startColour);
    r.field("endColour", &TrailRenderer::endColour);
    r.field("emitting", &TrailRenderer::emitting);
    r.method("Clear", &TrailRenderer::Clear);
}

// 0 is new and 1 is at the end of its life; a `time` of 0 or less counts as the end instead of
// dividing by it.
float TrailRenderer::ageFraction(const TrailPoint& point) const {
    return time > 0 ? clamp01(point.age / time) : 1.0f;
}

float TrailRenderer::widthAt(const TrailPoint& point) const {
    return lerp(startWidth, endWidth, ageFraction(point));
}

Color TrailRenderer::colourAt(const TrailPoint& point) const {
    return lerp(startColour, endColour, ageFraction(point));
}

void TrailRenderer::onActivate() {
    AnimatedComponent::onActivate();
    ActiveEffects::of(engine()).trails.push_back(this);
}

void TrailRenderer::onDeactivate() {
    AnimatedComponent::onDeactivate();
    std::erase(ActiveEffects::of(engine()).trails, this);
}

void TrailRenderer::animate(const FrameTimes& times) {
    const auto dt = static_cast<float>(times.scaled);
    for (TrailPoint& p : points_)
        p.age += dt;
    // Runs even when not emitting, so a trail that is switched off still dies out.
    std::erase_if(points_, [&](const TrailPoint& p) { return p.age > time; });
    if (!emitting)
        return;
    const Vec3 here = transform().position();
    if (points_.empty() || distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, 0});
}

}  // namespace eyrie
