// The speed rules both eagles share, the flying levels' (PlayerMove) and the free flight's
// (GameLogic): a press raises the boost base by one, holding flies at 1.5 × the base, a release
// decays the speed at half the base per second down to cruising (25), where the base resets; a
// wing-beat burst lasts 5 s and an idle flap timer starts one after 10 s; the eagle calls every 12 s.
// The fields stay on each controller (they keep the names the game gives them); these steps work on
// them through a Speed view, so the numbers live in one place.
//
//   FlightBoost::Speed speed{thrust, SpInc, clicked, cooldown, RandomizeFlups, TimeFlupps};
//   FlightBoost::Boost(speed, dt);         // each frame
//   if (pressed) FlightBoost::Press(speed);
#pragma once

#include <vector>

#include "engine/audio.h"
#include "engine/core.h"

namespace eyrie::game {

class FlightBoost {
  public:
    static constexpr float kCruiseThrust = 25;
    static constexpr float kBurstAfter = 10;   // seconds of flap timer before a wing-beat burst
    static constexpr float kBurstLength = 5;   // seconds a burst lasts
    static constexpr float kCryEvery = 12;     // seconds between eagle calls
    static constexpr float kCryVolume = 0.5f;  // volume scale of a call

    // The controller's speed fields, by reference.
    struct Speed {
        float& thrust;
        float& SpInc;
        bool& clicked;
        bool& cooldown;
        bool& RandomizeFlups;
        float& TimeFlupps;
    };

    // What a physics step's flap timer asks of the eagle.
    enum class Flap { StartBurst, Glide, KeepBeating };

    // The frame's boost while a press is being handled: held, the flap timer at 10 and the speed at
    // 1.5 × the base; released, the decay, and at 25 or less the base back to cruising.
    static void Boost(Speed speed, float dt);
    // A new press: the boost runs held, its base one higher, and the idle flap timer stops.
    static void Press(Speed speed);
    // The frame's wing-beat burst clock: a running burst ends once it is 5 s old.
    static void AgeBurst(bool& EagleFlight, float& TimeWings, float dt);
    // The physics step's flap timer: StartBurst when it reached 10 (it restarts from 0 and the burst
    // flag is set), else Glide when no burst runs.
    static Flap FlapStep(bool RandomizeFlups, float& TimeFlupps, bool& EagleFlight, float step);
    // The frame's call clock: once 12 s have passed, one of `calls` chosen at random plays on `voice`
    // at 0.5 and the clock starts over (with no calls it just starts over).
    static void Call(Engine& engine, float& EagleSoundTime, float dt, const std::vector<SoundAsset>& calls,
                     SoundSource* voice);
};

}  // namespace eyrie::game
