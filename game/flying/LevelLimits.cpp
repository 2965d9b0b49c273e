#include "game/flying/LevelLimits.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/flying/PlayerMove.h"
#include "game/services/SceneLevelManager.h"

namespace eyrie::game {

namespace {
constexpr float kCooldown = 5;              // seconds at the limit before the level fails
constexpr float kTintPerSecond = 1.0f / 3;  // the boundary is fully shown after 3 s of the first stay
constexpr float kFallVolume = 0.7f;

// The seconds left as the warning shows them: the nearest whole number, halves to the even one (the
// default rounding mode, which the game never changes).
std::string secondsLeft(float cooldown) {
    return std::to_string(static_cast<long>(std::nearbyint(cooldown)));
}
}  // namespace

// Whichever manager runs this scene: the flying one, or the fish-hunting one in a fishing level.
const SceneLevelManager* LevelLimits::levelManager() const {
    return SceneLevelManager::current();
}

PlayerMove* LevelLimits::flightController() const {
    Camera* camera = Camera::main(engine());
    return camera ? camera->entity().get<PlayerMove>() : nullptr;
}

void LevelLimits::onFrame() {
    // The fade out stops at fully clear: below 0 the boundary could never fade in again.
    if (invertColor)
        Tint = std::max(0.0f, Tint - static_cast<float>(engine().clock().deltaTime()) * kTintPerSecond);
}

// Called once per step for each limit volume the eagle is in, so two overlapping volumes count
// twice as fast.
void LevelLimits::onTriggerStay(Collider& other) {
    if (!other.entity().compareTag("Limits"))
        return;
    PlayerMove* flight = flightController();
    if (flight && flight->LimitsAlert) {
        flight->LimitsAlert->entity().setActive(true);
        flight->LimitsAlert->text = "STAY BACK\n" + secondsLeft(Cooldown);
    }

    const auto step = static_cast<float>(engine().clock().deltaTime());
    Cooldown -= step;
    Tint += step * kTintPerSecond;
    if (AreaLimit)
        if (MeshRenderer* boundary = AreaLimit->get<MeshRenderer>())
            boundary->GetMaterial().SetColor("_TintColor", Color{1, 1, 1, Tint});

    if (Cooldown > 0 || fall)
        return;
    const SceneLevelManager* manager = levelManager();
    if (!manager || manager->levelcomplete())
        return;
    if (Camera* camera = Camera::main(engine()))
        if (SoundSource* voice = camera->entity().get<SoundSource>())
            voice->PlayOneShot(Fall, kFallVolume);
    SceneLevelManager::NoteFailure(SceneLevelManager::FailureCause::LeftIsland);
    manager->LevelFailed();
    fall = true;
    Cooldown = 0;
}

void LevelLimits::onTriggerExit(Collider&) {
    Cooldown = kCooldown;
    invertColor = true;
    if (PlayerMove* flight = flightController())
        if (flight->LimitsAlert)
            flight->LimitsAlert->entity().setActive(false);
}

void LevelLimits::reflect(Reflector<LevelLimits>& r) {
    r.field("Cooldown", &LevelLimits::Cooldown);
    r.field("invertColor", &LevelLimits::invertColor);
    r.field("Tint", &LevelLimits::Tint);
    r.field("Fall", &LevelLimits::Fall);
    r.field("fall", &LevelLimits::fall);
    r.field("AreaLimit", &LevelLimits::AreaLimit);
}

}  // namespace eyrie::game
