// `Rect2D`: an axis-aligned rectangle by its lower-left corner and size, in whatever units its owner
// uses (a UI element's local reference units, or screen pixels with the origin at the bottom-left).
#pragma once

#include "engine/math.h"

namespace eyrie {

struct Rect2D {
    Vec2 min{0, 0};
    Vec2 size{0, 0};

    Vec2 max() const { return min + size; }
    Vec2 centre() const { return min + size * 0.5f; }
    // Edges included, so a point on the border of two touching rectangles is inside both.
    bool contains(const Vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max().x && p.y <= max().y;
    }
    bool operator==(const Rect2D&) const = default;
};

}  // namespace eyrie
