#include "game/flying/FishScript.h"

#include "engine/animation.h"
#include "engine/physics.h"
#include "game/flying/CheckPoints.h"

namespace eyrie::game {

// Every arrival settles the fish again on the nest it touched (the result is the same each time);
// the marker hidden is always the course's own nest's.
void FishScript::onTriggerEnter(Collider& other) {
    if (!other.entity().compareTag("Nest"))
        return;
    if (CheckPoints* course = CheckPoints::instance->get(); course && course->nest)
        if (Entity* marker = course->nest->child(1))
            marker->setActive(false);
    if (const Entity* rest = other.entity().child(0)) {
        transform().setPosition(rest->transform().position());
        transform().setRotation(rest->transform().rotation());
    }
    if (auto* clips = entity().get<ClipAnimation>())
        clips->setEnabled(false);
    if (auto* animator = entity().get<Animator>())
        animator->setEnabled(false);
}

void FishScript::reflect(Reflector<FishScript>&) {}

}  // namespace eyrie::game
