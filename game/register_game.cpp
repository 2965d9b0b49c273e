// Registration of the game's components with the engine; each component adds one line here.
#include "game/register_game.h"

#include "engine/core.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/LevelObjective.h"
#include "game/frontend/FinalGameOver.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"

namespace eyrie::game {

void registerGame() {
    auto& types = TypeRegistry::global();
    types.add<AudioScript>("AudioScript");
    types.add<AdsPluginScript>("AdsPluginScript");
    types.add<LevelManagerScript>("LevelManagerScript");
    types.add<LevelObjective>("LevelObjective");
    types.add<FinalGameOver>("FinalGameOver");
}

}  // namespace eyrie::game
