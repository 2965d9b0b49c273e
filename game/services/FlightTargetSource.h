// What the heads-up markers of a flight mode point at: each mode (a flying level's course, a fishing
// level, the free flight) answers with the place the player should fly to next and a word for it,
// so the heads-up display needs nothing of the mode's own workings. A mode's component implements
// it beside FlightHud on the display's object.
#pragma once

#include <optional>
#include <string>

#include "engine/math.h"

namespace eyrie::game {

struct FlightTarget {
    Vec3 position{0, 0, 0};  // world position
    std::string what;        // "Checkpoint", "Fish", "Nest", ...; empty: the distance alone
};

class FlightTargetSource {
  public:
    // The next target for an eagle at `eagle`; nullopt when there is none (the markers hide).
    virtual std::optional<FlightTarget> flightTarget(const Vec3& eagle) const = 0;

  protected:
    FlightTargetSource() = default;
    FlightTargetSource(const FlightTargetSource&) = default;
    FlightTargetSource& operator=(const FlightTargetSource&) = default;
    ~FlightTargetSource() = default;
};

}  // namespace eyrie::game
