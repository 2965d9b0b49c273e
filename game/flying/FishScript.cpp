#include "game/flying/FishScript.h"

#include "engine/animation.h"
#include "engine/physics.h"
#include "game/flying/CheckPoints.h"

namespace eyrie::game {

namespace {
// A child by position; null when there are fewer.
Entity* childAt(const Entity& parent, std::size_t index) {
    const auto& children = parent.children();
    return index < children.size() ? children[index].get() : nullptr;
}
}  // namespace

// Every arrival settles the fish again on the nest it touched (the result is the same each time);
// the marker hidden is always the course's own nest's.
void FishScript::onTriggerEnter(Collider& other) {
    if (!other.entity().compareTag("Nest"))
        return;
    if (CheckPoints* course = CheckPoints::instance->get(); course && course->nest)
        if (Entity* marker = childAt(*course->nest, 1))
            marker->setActive(false);
    if (const Entity* rest = childAt(other.entity(), 0)) {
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
