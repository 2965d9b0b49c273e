#include "game/flying/CourseTarget.h"

#include <limits>

#include "game/flying/CheckPoints.h"
#include "game/flying/FishtoCatchScript.h"
#include "game/flying/LevelManagerScript.h"
#include "game/flying/LevelsData.h"

namespace eyrie::game {

namespace {

bool isUnder(const Entity& object, const Entity& root) {
    for (const Entity* e = &object; e; e = e->parent())
        if (e == &root)
            return true;
    return false;
}

}  // namespace

std::optional<FlightTarget> CourseTarget::flightTarget(const Vec3& eagle) const {
    const CheckPoints* course = CheckPoints::instance->get();
    const LevelManagerScript* levels = LevelManagerScript::instance->get();
    const LevelsData* level = levels ? levels->currentLevel() : nullptr;
    if (!course || !level || levels->levelcomplete)
        return std::nullopt;

    if (course->isCatchPrey) {
        if (!course->nest || !course->nest->activeInHierarchy())
            return std::nullopt;
        // The fish is dropped from above: the nest's trigger rises high over its bowl, and its drop
        // marker (child 1) hangs inside it. Guiding to the bowl would lead the eagle into the ledge.
        const Entity* dropMarker = course->nest->child(1);
        return FlightTarget{(dropMarker ? *dropMarker : *course->nest).transform().position(), "Nest"};
    }

    // A fish still to be caught shows its model (a catch switches it off for good).
    if (level->level) {
        const Entity* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const FishtoCatchScript* prey : engine().findAll<FishtoCatchScript>()) {
            const Entity& fish = prey->entity();
            const Entity* model = fish.child(0);
            if (!model || !model->activeInHierarchy() || !isUnder(fish, *level->level))
                continue;
            const float d = distance(fish.transform().position(), eagle);
            if (d < best) {
                best = d;
                nearest = &fish;
            }
        }
        if (nearest)
            return FlightTarget{nearest->transform().position(), "Fish"};
    }

    const Entity* next = course->nextTarget();
    if (!next || !next->activeInHierarchy())
        return std::nullopt;
    return FlightTarget{next->transform().position(),
                        next->compareTag("Finishpoint") ? "Finish" : "Checkpoint"};
}

void CourseTarget::reflect(Reflector<CourseTarget>&) {}

}  // namespace eyrie::game
