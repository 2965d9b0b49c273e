/*
 * Binds one fishing level's fields to the names content uses, including the fish list that decides
 * completion.
 */
#include "game/fishing/FishLevelData.h"

namespace eyrie::game {

void FishLevelData::reflect(Reflector<FishLevelData>& r) {
    r.named("FishLevelData");
    r.field("levelno", &FishLevelData::levelno);
    r.field("level", &FishLevelData::level);
    r.field("StartPoint", &FishLevelData::StartPoint);
    r.field("fish", &FishLevelData::fish);
}

}  // namespace eyrie::game
