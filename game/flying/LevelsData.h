// One flying level as the designer lays it out in the scene: the root of its content, the point the
// eagle starts from, its checkpoints in the order they are flown, and its finish point. Level n is
// element n - 1 of the level manager's `levels`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

struct LevelsData {
    std::string levelno;  // the designer's label; the game does not read it
    Ref<Entity> level;    // inactive until the level starts
    Ref<Entity> StartPoint;
    std::vector<Ref<Entity>> checkPoints;
    Ref<Entity> finishPoint;
    std::int32_t checkpointsCounter = 0;  // the designer's count; the game does not read it

    static void reflect(Reflector<LevelsData>& r);
};

}  // namespace eyrie::game
