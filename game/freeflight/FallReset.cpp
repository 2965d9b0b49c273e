/*
 * Turns a touch of a tagged collider into one ResetByFall at the current phase's spawn zone. The
 * fallen flag is set only once the challenge is found, so a touch without one leaves later touches
 * free to ask.
 */
#include "game/freeflight/FallReset.h"

#include "game/freeflight/GameLogic.h"

namespace eyrie::game {

void FallReset::onTriggerEnter(Collider& other) {
    const Entity& touched = other.entity();
    if (fallen ||
        !(touched.compareTag("Terrain") || touched.compareTag("Water") || touched.compareTag("Limits")))
        return;
    Entity* camera = engine().find("Main Camera");
    GameLogic* logic = camera ? camera->get<GameLogic>() : nullptr;
    if (!logic)
        return;
    fallen = true;
    logic->ResetByFall(0, logic->gameMode);
}

void FallReset::reflect(Reflector<FallReset>& r) {
    r.field("fallen", &FallReset::fallen);
}

}  // namespace eyrie::game
