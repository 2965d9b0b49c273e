#include "game/freeflight/SceneGM.h"

namespace eyrie::game {

// The keep-one step: kept first, then removed again when an earlier holder is already there.
void SceneGM::onCreate() {
    engine().keepAcrossLoads(entity());
    if (engine().findAll<SceneGM>(true).size() > 1)
        engine().destroy(entity());
}

void SceneGM::reflect(Reflector<SceneGM>& r) {
    r.field("GameMode", &SceneGM::GameMode);
}

}  // namespace eyrie::game
