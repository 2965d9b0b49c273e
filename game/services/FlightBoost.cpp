/*
 * Advances speed, wing-beat and call timers that the caller owns. Press sets `clicked`, without
 * which Boost does nothing; the caller sets `cooldown` to turn held speed into decay, and reaching
 * cruise clears `clicked`. Boost fills the flap timer that FlapStep consumes, and AgeBurst ends
 * the burst FlapStep flags.
 */
#include "game/services/FlightBoost.h"

namespace eyrie::game {

void FlightBoost::Boost(Speed s, float dt) {
    if (!s.clicked)
        return;
    if (s.cooldown) {
        // The base stays fixed during the decay, so the speed falls evenly: one press from
        // cruising gives base 26 and speed 39, then loses 13 per second.
        s.thrust -= s.SpInc * 0.5f * dt;
        if (s.thrust <= kCruiseThrust) {
            s.TimeFlupps = 0;
            s.thrust = kCruiseThrust;
            s.SpInc = kCruiseThrust;
            s.RandomizeFlups = true;
            s.clicked = false;
        }
    } else {
        // Refilled on each held frame, so the next FlapStep starts a burst although Press stopped
        // the timer.
        s.TimeFlupps = kBurstAfter;
        s.thrust = s.SpInc * 1.5f;
    }
}

void FlightBoost::Press(Speed s) {
    s.clicked = true;
    s.cooldown = false;
    s.SpInc += 1;
    s.RandomizeFlups = false;
}

void FlightBoost::AgeBurst(bool& EagleFlight, float& TimeWings, float dt) {
    if (!EagleFlight)
        return;
    TimeWings += dt;
    if (TimeWings >= kBurstLength) {
        TimeWings = 0;
        EagleFlight = false;
    }
}

FlightBoost::Flap FlightBoost::FlapStep(bool RandomizeFlups, float& TimeFlupps, bool& EagleFlight,
                                        float step) {
    if (RandomizeFlups)
        TimeFlupps += step;
    if (TimeFlupps >= kBurstAfter) {
        EagleFlight = true;
        TimeFlupps = 0;
        return Flap::StartBurst;
    }
    return EagleFlight ? Flap::KeepBeating : Flap::Glide;
}

void FlightBoost::Call(Engine& engine, float& EagleSoundTime, float dt, const std::vector<SoundAsset>& calls,
                       SoundSource* voice) {
    EagleSoundTime += dt;
    if (EagleSoundTime < kCryEvery)
        return;
    EagleSoundTime = 0;
    if (calls.empty())
        return;
    const int pick = engine.random().range(0, static_cast<int>(calls.size()));
    if (voice)
        voice->PlayOneShot(calls[static_cast<std::size_t>(pick)], kCryVolume);
}

}  // namespace eyrie::game
