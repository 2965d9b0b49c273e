// The particle bursts and trails that are active and enabled, in the order they became so. Each one
// joins the list as it activates and leaves it as it deactivates (or is disabled or destroyed), so
// whoever draws them reads this list instead of searching the scene.
#pragma once

#include <vector>

#include "engine/core.h"

namespace eyrie {

class ParticleBurst;
class TrailRenderer;

struct ActiveEffects {
    std::vector<ParticleBurst*> bursts;
    std::vector<TrailRenderer*> trails;

    // The run's list (one per engine, made on first use).
    static ActiveEffects& of(Engine& engine);
};

}  // namespace eyrie
