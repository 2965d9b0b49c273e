// Spins an object at `speedRot` degrees per second of game time about its own forward axis (`VecX`)
// and then its own up axis (`VecY`); with both set it turns about both every frame, forward first.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class SimpleRotation : public Component {
  public:
    float speedRot = 0;  // degrees per second
    bool VecY = false;   // spin about the own up axis
    bool VecX = true;    // spin about the own forward axis

    void onFrame() override;

    static void reflect(Reflector<SimpleRotation>& r);
};

}  // namespace eyrie::game
