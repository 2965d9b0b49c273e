/*
 * Each frame turns the main camera's pitch into a vertical offset for the horizon, then shows
 * either the ticks at that offset or one of the two edge markers. Without a main camera or a
 * UiRect on its own entity it leaves everything as it was.
 */
#include "engine/render/horizon_marks.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"

namespace eyrie {
namespace {

void setShown(const Ref<Entity>& object, bool shown) {
    if (object && object->activeSelf() != shown)
        object->setActive(shown);
}

}  // namespace

// Perspective scales by tangents: 10 degrees up with a 60 degree view and a half height of 540
// gives -540 * 0.1763 / 0.5774, about -165. The clamps keep both tangents finite and the divisor
// above zero.
float HorizonMarks::HorizonOffset(float elevation, float fieldOfView, float halfHeight) {
    const float e = std::clamp(elevation, -89.9f, 89.9f);
    const float halfView = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f) / 2));
    return -halfHeight * std::tan(glm::radians(e)) / halfView;
}

void HorizonMarks::onFrame() {
    const Camera* camera = Camera::main(engine());
    const UiRect* area = entity().get<UiRect>();
    if (!camera || !area)
        return;
    const Transform& view = camera->entity().transform();
    const Vec3 forward = view.forward();
    // Rounding can push forward.y just past 1, where asin returns NaN.
    float elevation = glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
    if (view.up().y < 0)
        elevation = -elevation;  // upside down, the screen's top is the ground's side
    const float halfHeight = area->rect().size.y / 2;
    const float offset = HorizonOffset(elevation, camera->fieldOfView, halfHeight);
    const float limit = halfHeight - edgeMargin;
    const bool inView = std::abs(offset) <= limit;
    for (const Ref<UiRect>& tick : {leftTick, rightTick}) {
        if (!tick)
            continue;
        setShown(Ref<Entity>(&tick->entity()), inView);
        tick->anchoredPosition.y = std::clamp(offset, -limit, limit);
    }
    setShown(above, !inView && offset > 0);
    setShown(below, !inView && offset < 0);
}

void HorizonMarks::reflect(Reflector<HorizonMarks>& r) {
    r.field("leftTick", &HorizonMarks::leftTick);
    r.field("rightTick", &HorizonMarks::rightTick);
    r.field("above", &HorizonMarks::above);
    r.field("below", &HorizonMarks::below);
    r.field("edgeMargin", &HorizonMarks::edgeMargin);
}

}  // namespace eyrie
