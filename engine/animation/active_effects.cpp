/*
 * Finds the run's effect lists through a slot keyed by a static's address.
 */
#include "engine/animation/active_effects.h"

namespace eyrie {

namespace {
const char kActiveEffectsKey = 0;
}

ActiveEffects& ActiveEffects::of(Engine& engine) {
    return engine.runSlot<ActiveEffects>(&kActiveEffectsKey, {});
}

}  // namespace eyrie
