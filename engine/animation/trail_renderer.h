// "TrailRenderer": the timing and shape of a trail behind a moving object. Each frame (scaled time)
// its points age, those older than `time` are dropped, and the entity's world position is added once
// it moved `minVertexDistance` from the newest point. A renderer draws points() with widthAt/colourAt.
#pragma once

#include <vector>

#include "engine/animation/animation_system.h"

namespace eyrie {

struct TrailPoint {
    Vec3 position;  // world space
    float age = 0;  // seconds since it was added
};

class TrailRenderer : public AnimatedComponent {
  public:
    float time = 1;  // seconds a point lives
    float minVertexDistance = 0.1f;
    float startWidth = 1;
    float endWidth = 0;
    Color startColour;
    Color endColour{1, 1, 1, 0};
    bool emitting = true;

    // Removes every point at once.
    void Clear() { points_.clear(); }
    // Oldest first.
    const std::vector<TrailPoint>& points() const { return points_; }
    // Width and colour of a point by its age: start values when new, end values at `time`.
    float widthAt(const TrailPoint& point) const;
    Color colourAt(const TrailPoint& point) const;

    void onActivate() override;
    void onDeactivate() override;
    void animate(const FrameTimes& times) override;
    static void reflect(Reflector<TrailRenderer>& r);

  private:
    float ageFraction(const TrailPoint& point) const;

    std::vector<TrailPoint> points_;
};

}  // namespace eyrie
