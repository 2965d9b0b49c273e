#include "engine/render/sky_outline.h"

namespace eyrie {

std::vector<Vec2> skyOutline(const ViewRays& rays, float margin) {
    std::vector<Vec2> outline;
    skyOutline(rays, outline, margin);
    return outline;
}

void skyOutline(const ViewRays& rays, std::vector<Vec2>& outline, float margin) {
    // The ray's height is linear over the screen, so the horizon is a straight line: clip the
    // screen's corners against it, one edge at a time.
    const auto height = [&](const Vec2& p) {
        return rays.forward.y + p.x * rays.right.y + p.y * rays.up.y + margin;
    };
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    outline.clear();
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = corners[i], b = corners[(i + 1) % 4];
        const float ha = height(a), hb = height(b);
        if (ha >= 0)
            outline.push_back(a);
        if ((ha >= 0) != (hb >= 0))
            outline.push_back(a + (b - a) * (ha / (ha - hb)));
    }
}

}  // namespace eyrie
