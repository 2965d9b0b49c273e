#include "game/services/MarkerPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eyrie::game {

namespace {

// Nearer than this in front of the camera counts as beside or behind it: the projection of a point
// on the camera's own plane runs off to infinity.
constexpr float kInFront = 1e-3f;
// A point behind the viewer goes to the bottom edge while it is within this angle of straight back.
constexpr float kBehindCone = glm::radians(45.f);

}  // namespace

Vec2 MarkerPlacement::project(const Vec3& inView, float fieldOfView, const Vec2& screen) {
    const float focal = screen.y * 0.5f / std::tan(glm::radians(fieldOfView) * 0.5f);
    return screen * 0.5f + Vec2(inView.x, inView.y) * (focal / inView.z);
}

MarkerPlacement MarkerPlacement::place(const Vec3& inView, float fieldOfView, const Vec2& screen,
                                       float margin) {
    MarkerPlacement placed;
    const Vec2 centre = screen * 0.5f;
    const Vec2 room = glm::max(centre - Vec2(margin), Vec2(0));  // from the centre to the kept edges

    if (inView.z > kInFront) {
        const Vec2 point = project(inView, fieldOfView, screen);
        const Vec2 offset = point - centre;
        if (std::abs(offset.x) <= room.x && std::abs(offset.y) <= room.y) {
            placed.onScreen = true;
            placed.position = point;
            return placed;
        }
        // Out of view: slide toward the centre until the nearer kept edge is met.
        const float alongX =
            offset.x != 0 ? room.x / std::abs(offset.x) : std::numeric_limits<float>::infinity();
        const float alongY =
            offset.y != 0 ? room.y / std::abs(offset.y) : std::numeric_limits<float>::infinity();
        if (alongX <= alongY) {
            placed.edge = offset.x < 0 ? Edge::Left : Edge::Right;
            placed.position = centre + offset * alongX;
        } else {
            placed.edge = offset.y < 0 ? Edge::Bottom : Edge::Top;
            placed.position = centre + offset * alongY;
        }
        return placed;
    }

    placed.behind = true;
    const float bearing = std::atan2(inView.x, -inView.z);  // 0 straight back, ±90° abeam
    if (std::abs(bearing) <= kBehindCone) {
        placed.edge = Edge::Bottom;
        placed.position = Vec2(centre.x + room.x * (bearing / kBehindCone), centre.y - room.y);
        return placed;
    }
    placed.edge = inView.x < 0 ? Edge::Left : Edge::Right;
    // Up or down along the side as the point is above or below, as much as it is beside.
    const float rise = std::clamp(inView.y / std::abs(inView.x), -1.f, 1.f);
    placed.position = Vec2(centre.x + (inView.x < 0 ? -room.x : room.x), centre.y + room.y * rise);
    return placed;
}

}  // namespace eyrie::game
