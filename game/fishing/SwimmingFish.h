// A fish of the fishing levels at the water's surface: it circles the spot it was placed at with its
// nose the way it swims, so that snatching it takes aim. Its `model` bobs and now and then leaps clear
// of the water, while the object itself (with the catch volume and the ripple) stays at the surface.
// Game time drives it, so it holds still while the game is paused.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class SwimmingFish : public Component {
  public:
    float radius = 3;         // metres from the spot it circles; 0 keeps it on the spot
    float lapSeconds = 12;    // seconds per circle; negative circles the other way
    float phase = 0;          // where on the circle it starts, as a share of a lap (0 to 1)
    float bob = 0.15f;        // metres up and down while it swims
    float leapEvery = 0;      // seconds between leaps; 0 never leaps
    float leapHeight = 1.5f;  // metres above the water at the top of a leap
    Ref<Entity> model;        // the visible fish, a child; it alone bobs and leaps

    void onStart() override;
    void onFrame() override;

    static void reflect(Reflector<SwimmingFish>& r);

  private:
    void place();

    Vec3 spot_{0, 0, 0};       // the local position it was placed at
    Vec3 modelRest_{0, 0, 0};  // the model's local position at the start
    double swum_ = 0;          // game seconds since it started swimming
};

}  // namespace eyrie::game
