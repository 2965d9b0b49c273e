#include "game/flying/LifeControl.h"

#include "engine/art.h"
#include "engine/audio.h"
#include "engine/content.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/ui.h"
#include "game/services/AudioScript.h"
#include "game/services/SceneLevelManager.h"

namespace eyrie::game {

namespace {
constexpr float kFallVolume = 0.7f;
}  // namespace

// Whichever manager runs this scene: the flying one, or the fish-hunting one in a fishing level.
const SceneLevelManager* LifeControl::levelManager() const {
    return SceneLevelManager::current();
}

bool LifeControl::intoTheBed(const Entity& ground) const {
    const Terrain* terrain = ground.get<Terrain>();
    if (!terrain)
        return false;
    Vec3 lowest = transform().position();
    if (const Collider* body = entity().get<Collider>())
        lowest.y = body->bounds().min.y;
    return terrain->underWater(lowest);
}

void LifeControl::onTriggerEnter(Collider& other) {
    const Entity& touched = other.entity();
    if (touched.compareTag("Terrain")) {
        const SceneLevelManager* manager = levelManager();
        // No guard against a second contact: each one before time stops fails the level again.
        if (manager && !manager->levelcomplete()) {
            // The crash plays on the camera: the level's failure silences the eagle's own source.
            if (Camera* camera = Camera::main(engine()))
                if (SoundSource* voice = camera->entity().get<SoundSource>())
                    voice->PlayOneShot(Fall, kFallVolume);
            SceneLevelManager::NoteFailure(intoTheBed(touched) ? SceneLevelManager::FailureCause::WaterBed
                                                               : SceneLevelManager::FailureCause::Ground);
            manager->LevelFailed();
        }
    }
    if (touched.compareTag("Water")) {
        if (AudioScript* audio = AudioScript::instance->get())
            audio->PlayWaterSplashSound();
        if (!SplashEffect.empty())
            instantiate(SplashEffect, entity());
        engine().log().info("Water");
    }
}

void LifeControl::reflect(Reflector<LifeControl>& r) {
    r.field("Fall", &LifeControl::Fall);
    r.field("SplashEffect", &LifeControl::SplashEffect);
}

}  // namespace eyrie::game
