// Where a heads-up marker for a point of the world goes on the screen. A point in view is marked
// where it is; a point in front but out of view is marked on the screen's edge, on the line from the
// screen's centre toward it; a point behind the viewer is marked on the bottom edge, or on the side
// edge it is nearer when it is more beside than behind (so a turn that way brings it round).
// Positions are screen pixels from the bottom-left, kept `margin` pixels inside the edges.
#pragma once

#include <cstdint>

#include "engine/math.h"

namespace eyrie::game {

struct MarkerPlacement {
    enum class Edge : std::uint8_t { None, Left, Right, Top, Bottom };

    Vec2 position{0, 0};
    bool onScreen = false;  // in view: position is the point's own
    bool behind = false;    // behind the viewer's plane
    Edge edge = Edge::None;

    // `inView` is the point in the camera's own space (x right, y up, z forward, metres);
    // `fieldOfView` the camera's vertical field of view in degrees.
    static MarkerPlacement place(const Vec3& inView, float fieldOfView, const Vec2& screen, float margin);

    // The point's pixel position as a perspective camera with that field of view shows it, for a point
    // in front of it (z > 0).
    static Vec2 project(const Vec3& inView, float fieldOfView, const Vec2& screen);
};

}  // namespace eyrie::game
