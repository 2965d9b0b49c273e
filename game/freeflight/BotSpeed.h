// A rival bird of the free-flight race: every physics step it flies along its own facing (which its
// SmoothLookAT turns toward the chased object) at a speed that would cover the distance left in
// `speed_val` seconds, so it races when far behind and eases off when close. Now and then (after
// `randTime` seconds, a whole 1 to 4) it changes pace and switches its eagle model between wing beats
// and gliding. Its random numbers come from the run's seeded generator, so a seeded run repeats.
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/core.h"

namespace eyrie::game {

class BotSpeed : public Component {
  public:
    static constexpr const char* kWingBeatClip = "Armature|Fly_main";
    static constexpr const char* kGlideClip = "Armature|Free_fly";

    Ref<Entity> Target;            // what the rival flies toward
    float speed = 0;               // the forward speed of the last step
    float Dist = 0;                // the distance to Target at the last step
    float TimeSpeed = 0;           // seconds since the last change of pace
    Ref<Entity> Eagle;             // the model, with a ClipAnimation holding both clips
    Ref<ClipAnimation> EagleAnim;  // taken from Eagle at start
    bool randAnim = false;         // the next clip: set, wing beats; clear, gliding
    float randTime = 4;            // seconds between changes of pace

    // The pace: seconds in which the present speed would cover the distance left.
    float pace() const { return speed_val; }

    void onStart() override;
    void onPhysicsStep() override;

    void checkBuilt(std::vector<std::string>& problems) const;
    static void reflect(Reflector<BotSpeed>& r);

  private:
    void changePace();

    float speed_val = 2;
};

}  // namespace eyrie::game
