// "FreeCamera": a camera that a person flies over the world with the input layer's steering, for
// looking at scenes that have no game controller yet (the showcase). The axes turn it ("Horizontal"
// yaws, "Vertical" pitches, clamped short of straight up and down), holding "Sprint" flies it forward;
// with no input it hovers where it is, so a scene opens on the view its content gives. It keeps
// `minimumHeight` above solid ground (and above y = minimumHeight where there is none). Runs on
// unscaled time, so it can look around a paused game.
#pragma once

#include "engine/core.h"

namespace eyrie {

class FreeCamera : public Component {
  public:
    float speed = 40;         // metres per second while "Sprint" is held
    float turnRate = 70;      // degrees per second at full stick
    float minimumHeight = 2;  // metres it keeps above the ground

    void onActivate() override;
    void onFrame() override;
    static void reflect(Reflector<FreeCamera>& r);

  private:
    Vec3 keptAboveGround(Vec3 position) const;

    float yaw_ = 0, pitch_ = 0;  // degrees
};

}  // namespace eyrie
