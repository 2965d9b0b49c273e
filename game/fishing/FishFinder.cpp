/*
 * Turns the guide arrow towards the closest remaining fish. Each frame onFrame measures from the
 * arrow's own position through NearestFish, which scans the current level's list afresh, so a
 * catch needs no notification here.
 */
#include "game/fishing/FishFinder.h"

#include <limits>

#include "game/fishing/FishHuntingLevelManager.h"
#include "game/services/Panels.h"

namespace eyrie::game {

Entity* FishFinder::NearestFish(const Vec3& from) {
    const FishHuntingLevelManager* manager = FishHuntingLevelManager::instance->get();
    const FishLevelData* level = manager ? manager->currentLevel() : nullptr;
    if (!level)
        return nullptr;
    Entity* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Ref<Entity>& fish : level->fish) {
        // Caught fish stay in the list as empty references, and inactive ones are passed over too.
        if (!fish || !fish->activeInHierarchy())
            continue;
        const float d = distance(fish->transform().position(), from);
        // Strictly less, so of two equally distant fish the one listed first wins.
        if (d < best) {
            best = d;
            nearest = fish.get();
        }
    }
    return nearest;
}

void FishFinder::onFrame() {
    if (!arrow)
        return;
    Transform& pointer = arrow->transform();
    const Entity* fish = NearestFish(pointer.position());
    if (!fish) {
        hide(arrow);
        return;
    }
    show(arrow);
    pointer.setRotation(lookRotation(fish->transform().position() - pointer.position(), axis::up));
}

void FishFinder::reflect(Reflector<FishFinder>& r) {
    r.field("arrow", &FishFinder::arrow);
}

}  // namespace eyrie::game
