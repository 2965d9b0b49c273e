// Grows an object with its distance to the main camera, so that within 200 units it keeps one size
// on screen: the local scale becomes (2, 2, 2) × distance / 200 (1 at 100 units). At the camera and
// from 200 units on, the scale is left as the last frame within range set it. Put it on a visual part
// of its own: a trigger volume under it would shrink with it near the camera.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class ScalingObjectByDistance : public Component {
  public:
    static constexpr float kReach = 200;  // units from the camera within which the scale follows

    float curDistance = 0;  // the distance from the main camera at the last frame

    void onFrame() override;

    static void reflect(Reflector<ScalingObjectByDistance>& r);
};

}  // namespace eyrie::game
