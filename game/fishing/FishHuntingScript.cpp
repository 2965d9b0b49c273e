#include "game/fishing/FishHuntingScript.h"

#include <cstdint>
#include <string>

#include "engine/physics.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/services/PoppingTextController.h"

namespace eyrie::game {

namespace {
constexpr std::int32_t kPointsPerFish = 10;
}  // namespace

void FishHuntingScript::onStart() {
    PoppingTextController::Initialize();
}

// The catch does not ask whether the level is already complete: a fish caught later still counts.
void FishHuntingScript::onTriggerEnter(Collider& other) {
    Entity& fish = other.entity();
    if (!fish.compareTag("Fish"))
        return;
    FishHuntingLevelManager* manager = FishHuntingLevelManager::instance->get();
    if (!manager) {
        // The score and the count live on the manager: without one the catch would count nowhere.
        engine().log().write("FishHuntingScript: no FishHuntingLevelManager in this scene; the fish \"" +
                             fish.name() + "\" is left alone");
        return;
    }
    engine().destroy(fish);
    manager->scorePoints += kPointsPerFish;
    if (manager->scorePointsText)
        manager->scorePointsText->text = std::to_string(manager->scorePoints);
    manager->fishCount += 1;
    if (manager->fishCountText)
        manager->fishCountText->text = std::to_string(manager->fishCount);
    PoppingTextController::Createfloatingtext("Fish", entity());
}

void FishHuntingScript::checkContent(std::vector<std::string>& problems) const {
    PoppingTextController::CheckTemplate(problems);
}

void FishHuntingScript::reflect(Reflector<FishHuntingScript>& r) {
    r.check(&FishHuntingScript::checkContent);
}

}  // namespace eyrie::game
