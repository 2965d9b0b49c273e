// A collectable of the free-flight challenge; the flags pick its kind: a gold checkpoint (500 points,
// the gold-bonus clock, the next checkpoint), a blue feather (none of the flags: 300 points, one
// feather fewer), a green turbo pickup (100 points and the turbo) or a race target (no points, the
// next target). Only a collider tagged "Player" collects it. It reaches the challenge through the
// object named "Main Camera", which carries GameLogic and the audio source its sounds play on.
#pragma once

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"

namespace eyrie::game {

class GameLogic;

class Points : public Component {
  public:
    float Equ_Points = 0;  // set from the kind when collected
    bool gold_bonus = false;
    bool green_bonus = false;
    bool radial_target = false;
    SoundAsset TB_sound;
    Ref<Entity> MainCamera;  // found by name before the first frame

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<Points>& r);

  private:
    void collect(GameLogic& logic, SoundSource* voice);
};

}  // namespace eyrie::game
