// The part of the screen where the sky can show: the pixels whose view ray points above the
// horizon. Below the horizon the sky's gradient is the horizon colour itself, which the frame's
// clear already gives, so the sky is drawn only inside this outline. Software GL pays for every
// pixel a triangle covers, even those the depth test then rejects.
#pragma once

#include <vector>

#include "engine/math.h"

namespace eyrie {

// The view ray through a point of the screen in normalised device coordinates (-1 to 1 each way) is
// forward + x * right + y * up, with right and up scaled by the tangents of the half angles.
struct ViewRays {
    Vec3 forward, right, up;
};

// The screen rectangle cut to where the rays' upward part is at least `-margin`, as a convex polygon
// in normalised device coordinates, corners in order (at most five); empty when the whole screen
// looks below the horizon.
std::vector<Vec2> skyOutline(const ViewRays& rays, float margin = 0.02f);
// The same into `outline`, whose memory is reused.
void skyOutline(const ViewRays& rays, std::vector<Vec2>& outline, float margin = 0.02f);

}  // namespace eyrie
