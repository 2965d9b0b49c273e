/*
 * Filters the stored pick through LookFor on each activation, so applyLook runs with a number from
 * 1 to kEagleCount.
 */
#include "game/services/EagleLook.h"

#include "engine/art.h"
#include "game/services/ProgressKeys.h"

namespace eyrie::game {

std::int32_t EagleLook::LookFor(std::int32_t stored) {
    return stored >= 1 && stored <= ProgressKeys::kEagleCount ? stored : 1;
}

void EagleLook::onActivate() {
    EagleModel* model = entity().get<EagleModel>();
    // Without a model nothing is painted, and the log names the object by its path.
    if (!model) {
        engine().log().write("EagleLook: " + entity().path() + " has no EagleModel to paint");
        return;
    }
    model->look = LookFor(engine().store().getInt(ProgressKeys::Eagle));
    model->applyLook();
}

void EagleLook::reflect(Reflector<EagleLook>&) {}

}  // namespace eyrie::game
