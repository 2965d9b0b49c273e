/*
 * Offers the nearest fish as a flight target labelled "Fish", asking the level manager first: with
 * no manager, a completed level or no fish found, the result is empty.
 */
#include "game/fishing/FishingTarget.h"

#include "game/fishing/FishFinder.h"
#include "game/fishing/FishHuntingLevelManager.h"

namespace eyrie::game {

std::optional<FlightTarget> FishingTarget::flightTarget(const Vec3& eagle) const {
    const FishHuntingLevelManager* manager = FishHuntingLevelManager::instance->get();
    if (!manager || manager->levelcomplete)
        return std::nullopt;
    if (const Entity* fish = FishFinder::NearestFish(eagle))
        return FlightTarget{fish->transform().position(), "Fish"};
    return std::nullopt;
}

void FishingTarget::reflect(Reflector<FishingTarget>&) {}

}  // namespace eyrie::game
