// A course marker that keeps turning to face along the line from the camera to it, so a ring is
// always seen open from where the player flies.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class Checkpoint : public Component {
  public:
    Ref<Entity> target;  // the object named "Main Camera", found at start or as soon as it is switched on
    Vec3 targetPoint{0, 0, 0};
    Quat targetRotation;

    void onStart() override;
    void onFrame() override;

    static void reflect(Reflector<Checkpoint>& r);

  private:
    void findCamera();
};

}  // namespace eyrie::game
