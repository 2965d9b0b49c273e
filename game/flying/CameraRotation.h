// Steering: turns the main camera with the input layer's "Horizontal" and "Vertical" axes. The rig
// flies wherever the camera looks, so this is how the player steers the eagle. The angles change per
// frame (not per second) and are not limited, so a long pull turns the view over.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class CameraRotation : public Component {
  public:
    float speedH = 2;  // degrees of yaw per frame at full input
    float speedV = 2;  // degrees of pitch per frame at full input
    float yaw = 0;
    float pitch = 0;  // positive looks down

    void onStart() override;
    void onFrame() override;

    static void reflect(Reflector<CameraRotation>& r);
};

}  // namespace eyrie::game
