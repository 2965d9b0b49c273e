/*
 * Writes a level's wording into its labels once on activation, then compares the course's carry
 * flag from frame to frame and rewrites the hint when that flag drops.
 */
#include "game/flying/LevelObjective.h"

#include "game/flying/CheckPoints.h"

namespace eyrie::game {

void LevelObjective::onActivate() {
    if (headingText)
        headingText->text = heading;
    if (objectiveText)
        objectiveText->text = objective;
    if (hintText && !hint.empty())
        hintText->text = hint;
    // Forgets a carry left from an earlier activation, which the first frame could otherwise take
    // for a delivery.
    carrying_ = false;
}

// Only the nest lets go of a carried fish, so "carried, and now not" is a delivery.
void LevelObjective::onFrame() {
    const CheckPoints* course = CheckPoints::instance->get();
    if (!course || deliveredHint.empty())
        return;
    if (carrying_ && !course->isCatchPrey && hintText)
        hintText->text = deliveredHint;
    // Stored after the comparison, so one drop is seen on one frame and writes the hint once.
    carrying_ = course->isCatchPrey;
}

void LevelObjective::reflect(Reflector<LevelObjective>& r) {
    r.field("heading", &LevelObjective::heading);
    r.field("objective", &LevelObjective::objective);
    r.field("headingText", &LevelObjective::headingText);
    r.field("objectiveText", &LevelObjective::objectiveText);
    r.field("hint", &LevelObjective::hint);
    r.field("hintText", &LevelObjective::hintText);
    r.field("deliveredHint", &LevelObjective::deliveredHint);
}

}  // namespace eyrie::game
