/*
 * Turns a button press into a delayed scene load. GameModeSection maps the button's value to a
 * scene position, and LevelSection starts the LevelLoad routine along with the sounds and
 * animations that cover its wait. The phase travels in the SceneGM on the Scenemanager object,
 * which outlives the load, so it is written at the press, before the new scene exists. A missing
 * object or component skips its own effect and does not hold up the load.
 */
#include "game/freeflight/MM_Logic.h"

#include "engine/animation.h"
#include "game/freeflight/SceneGM.h"

namespace eyrie::game {

namespace {
constexpr float kLoadAfter = 5;  // seconds from the choice to the load
constexpr float kClickVolume = 0.5f;
constexpr float kWindVolume = 3;
}  // namespace

void MM_Logic::onStart() {
    Scenemanager = Ref<Entity>(engine().find("SCENEMANAGER"));
    if (Scenemanager) {
        if (SoundSource* holderSound = Scenemanager->get<SoundSource>())
            holderSound->Stop();
    }
}

void MM_Logic::GameModeSection(std::int32_t GM) {
    LevelSection(GM >= 0 && GM <= 2 ? 1 : 0, GM);
}

void MM_Logic::LevelSection(std::int32_t levelnum, std::int32_t gamemode) {
    // A second press during the wait would start another LevelLoad and so a second scene load;
    // nothing here clears the flag again.
    if (clicked)
        return;
    startRoutine(LevelLoad(kLoadAfter, levelnum));
    if (SoundSource* own = entity().get<SoundSource>()) {
        own->PlayOneShot(clickSound, kClickVolume);
        own->PlayOneShot(lightWind, kWindVolume);
    }
    if (levelnum == 1) {
        if (SceneGM* holder = Scenemanager ? Scenemanager->get<SceneGM>() : nullptr)
            holder->GameMode = gamemode;
        if (ClipAnimation* path = CamHolder ? CamHolder->get<ClipAnimation>() : nullptr)
            path->Play("MM_Way01");
    }
    if (Animator* fade = FadePanel ? FadePanel->get<Animator>() : nullptr)
        fade->Play("MM_FadePanelIn");
    clicked = true;
}

// Position 0 has no sound entry (index -1): the holder then keeps what it has and the load goes on.
Routine MM_Logic::LevelLoad(float WaitTime, std::int32_t LV_idx) {
    co_await wait(WaitTime);
    const std::int32_t entry = LV_idx - 1;
    // The sound plays on the holder's source because that object is kept across loads, so it can
    // carry on into the next scene.
    if (SoundSource* holderSound = Scenemanager ? Scenemanager->get<SoundSource>() : nullptr) {
        if (entry >= 0 && entry < static_cast<std::int32_t>(ScenemanagerSounds.size())) {
            holderSound->clip = ScenemanagerSounds[static_cast<std::size_t>(entry)];
            holderSound->Play();
        }
    }
    engine().loadScene(static_cast<int>(LV_idx));
}

void MM_Logic::reflect(Reflector<MM_Logic>& r) {
    r.field("clickSound", &MM_Logic::clickSound);
    r.field("lightWind", &MM_Logic::lightWind);
    r.field("ScenemanagerSounds", &MM_Logic::ScenemanagerSounds);
    r.field("CamHolder", &MM_Logic::CamHolder);
    r.field("FadePanel", &MM_Logic::FadePanel);
    r.field("Scenemanager", &MM_Logic::Scenemanager);
    r.method("GameModeSection", &MM_Logic::GameModeSection);
    r.method("LevelLoad", &MM_Logic::LevelLoad);
}

}  // namespace eyrie::game
