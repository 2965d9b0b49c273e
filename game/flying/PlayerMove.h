// The eagle's flight in a flying level. The rig never stops: every physics step it moves along the
// main camera's forward direction at the current thrust. Holding "Sprint" flaps and flies faster
// (each new press adds one to the boost base), letting go decays the speed back to cruising. Between
// inputs a timer alternates gliding with five-second wing-beat bursts (the wing sound plays only
// while the eagle flaps), and every twelve seconds the eagle cries. The controller sits on the main
// camera's object, where the crash and limit handlers find it and its warning text.
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "game/services/FlightBoost.h"

namespace eyrie::game {

class PlayerMove : public Component {
  public:
    static inline RunStatic<Ref<PlayerMove>> instance;

    float thrust = 30;
    float SpInc = 25;  // the boost base; set to 30 when the controller starts
    bool clicked = true;
    bool cooldown = true;
    bool RandomizeFlups = true;
    float TimeFlupps = 0;  // the flap timer, physics-step time; 10 starts a wing-beat burst
    bool EagleFlight = false;
    float TimeWings = 0;  // age of the running burst, frame time; 5 ends it
    float EagleSoundTime = 0;
    bool moving = true;
    bool gotItem = false;  // while set, "Sprint" is ignored

    Ref<Entity> sphereTransform;  // the rig that moves
    Ref<Entity> Eagle;            // the model: its SoundSource beats the wings, its Animator flies
    Ref<Animator> eagleAnimator;  // fetched from Eagle at start
    std::vector<SoundAsset> EagleSounds;
    Ref<Entity> MusicHolder;  // the level music's SoundSource and a ClipAnimation with "FadeInMusic"
    Ref<WorldText> LimitsAlert;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

    static void reflect(Reflector<PlayerMove>& r);

  private:
    void startMusic();
    FlightBoost::Speed speed();
    void setGlide(bool glide);
    SoundSource* wingSound() const;

    bool musicStarted_ = false;
};

}  // namespace eyrie::game
