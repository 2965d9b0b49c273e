#include "game/flying/LevelObjective.h"

namespace eyrie::game {

void LevelObjective::onActivate() {
    if (headingText)
        headingText->text = heading;
    if (objectiveText)
        objectiveText->text = objective;
}

void LevelObjective::reflect(Reflector<LevelObjective>& r) {
    r.field("heading", &LevelObjective::heading);
    r.field("objective", &LevelObjective::objective);
    r.field("headingText", &LevelObjective::headingText);
    r.field("objectiveText", &LevelObjective::objectiveText);
}

}  // namespace eyrie::game
