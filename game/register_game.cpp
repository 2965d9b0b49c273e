// Registration of the game's components with the engine; each component adds one line here.
#include "game/register_game.h"

#include "engine/core.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"

namespace eyrie::game {

void registerGame() {
    auto& types = TypeRegistry::global();
    types.add<AudioScript>("AudioScript");
    types.add<AdsPluginScript>("AdsPluginScript");
}

}  // namespace eyrie::game
