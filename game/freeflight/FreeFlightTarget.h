// The free flight's next target for the heads-up markers, by phase: while exploring, the gold
// checkpoint standing now; in the feather hunt, the nearest feather, but only within
// `featherRange` (farther ones stay for the player to find: the hunt stays a hunt); in the race,
// the race's target shown now. Nothing between phases or when no challenge runs.
#pragma once

#include <optional>

#include "engine/core.h"
#include "game/services/FlightTargetSource.h"

namespace eyrie::game {

class GameLogic;

class FreeFlightTarget : public Component, public FlightTargetSource {
  public:
    float featherRange = 150;  // metres

    std::optional<FlightTarget> flightTarget(const Vec3& eagle) const override;

    static void reflect(Reflector<FreeFlightTarget>& r);
    void checkContent(std::vector<std::string>& problems) const;

  private:
    // The scene's challenge, looked up on first use (and again once it is gone): the markers ask
    // every frame, and a lookup walks the whole scene.
    mutable Ref<GameLogic> challenge_;
};

}  // namespace eyrie::game
