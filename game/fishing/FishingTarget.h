// A fishing level's next target for the heads-up markers: the nearest fish still swimming, the same
// one the guide arrow points at; nothing once every fish is caught or the level is complete.
#pragma once

#include <optional>

#include "engine/core.h"
#include "game/services/FlightTargetSource.h"

namespace eyrie::game {

class FishingTarget : public Component, public FlightTargetSource {
  public:
    std::optional<FlightTarget> flightTarget(const Vec3& eagle) const override;

    static void reflect(Reflector<FishingTarget>& r);
};

}  // namespace eyrie::game
