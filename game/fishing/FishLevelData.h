// One fishing level as the designer lays it out in the scene: the root of its content, the point the
// eagle starts from, and the fish to catch (only their number counts). Level n is element n - 1 of
// the fish-hunting level manager's `levels`.
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

struct FishLevelData {
    std::string levelno;  // the designer's label; the game does not read it
    Ref<Entity> level;    // inactive until the level starts
    Ref<Entity> StartPoint;
    std::vector<Ref<Entity>> fish;

    static void reflect(Reflector<FishLevelData>& r);
};

}  // namespace eyrie::game
