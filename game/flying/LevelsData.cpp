/*
 * Registers a level's fields with the reflector under their own names, and the type as LevelsData;
 * there is no other behaviour here.
 */
#include "game/flying/LevelsData.h"

namespace eyrie::game {

void LevelsData::reflect(Reflector<LevelsData>& r) {
    r.named("LevelsData");
    r.field("levelno", &LevelsData::levelno);
    r.field("level", &LevelsData::level);
    r.field("StartPoint", &LevelsData::StartPoint);
    r.field("checkPoints", &LevelsData::checkPoints);
    r.field("finishPoint", &LevelsData::finishPoint);
    r.field("checkpointsCounter", &LevelsData::checkpointsCounter);
}

}  // namespace eyrie::game
