#include "game/flying/LevelObjective.h"

namespace eyrie::game {

void LevelObjective::onActivate() {
    if (headingText)
        headingText->text = heading;
    if (objectiveText)
        objectiveText->text = objective;
    if (hintText && !hint.empty())
        hintText->text = hint;
}

void LevelObjective::reflect(Reflector<LevelObjective>& r) {
    r.field("heading", &LevelObjective::heading);
    r.field("objective", &LevelObjective::objective);
    r.field("headingText", &LevelObjective::headingText);
    r.field("objectiveText", &LevelObjective::objectiveText);
    r.field("hint", &LevelObjective::hint);
    r.field("hintText", &LevelObjective::hintText);
}

}  // namespace eyrie::game
