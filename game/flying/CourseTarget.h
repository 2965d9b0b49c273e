// A flying level's next target for the heads-up markers: the nest while a fish is carried, else the
// nearest fish of the level still to be caught (a prey level's fish before the course runs on
// without it), else the checkpoint or finish point the guide arrow points at. Nothing once the
// level is complete.
#pragma once

#include <optional>

#include "engine/core.h"
#include "game/services/FlightTargetSource.h"

namespace eyrie::game {

class CourseTarget : public Component, public FlightTargetSource {
  public:
    std::optional<FlightTarget> flightTarget(const Vec3& eagle) const override;

    static void reflect(Reflector<CourseTarget>& r);
};

}  // namespace eyrie::game
