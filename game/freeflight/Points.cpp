#include "game/freeflight/Points.h"

#include "game/freeflight/GameLogic.h"

namespace eyrie::game {

namespace {
constexpr float kGoldPoints = 500;
constexpr float kFeatherPoints = 300;
constexpr float kTurboPoints = 100;
constexpr float kBonusSeconds = 5;
constexpr std::int32_t kLastCheckpoint = 14;  // the 15th explore checkpoint
constexpr std::int32_t kLastTarget = 15;      // the 16th race target

void playOn(SoundSource* voice, const SoundAsset& sound, float volume) {
    if (voice)
        voice->PlayOneShot(sound, volume);
}
}  // namespace

void Points::onStart() {
    MainCamera = Ref<Entity>(engine().find("Main Camera"));
}

// A pickup shown this frame meets the eagle in the next frame's physics steps, before its start-up
// has run, so it looks the camera up then rather than miss the collection.
void Points::onTriggerEnter(Collider& other) {
    if (!other.entity().compareTag("Player"))
        return;
    if (!MainCamera)
        onStart();
    if (!MainCamera)
        return;
    if (GameLogic* logic = MainCamera->get<GameLogic>())
        collect(*logic, MainCamera->get<SoundSource>());
}

// The four kinds are tested in order, each on its own, so a pickup with several flags runs several.
void Points::collect(GameLogic& logic, SoundSource* voice) {
    if (gold_bonus) {
        playOn(voice, logic.GetPoints, 0.4f);
        Equ_Points = kGoldPoints;
        logic.GoldBonus = true;
        logic.TimeBonus = kBonusSeconds;
        logic.Equ_Points += Equ_Points;
        logic.Checkpoint_spawn = true;
        if (logic.ch_idx == kLastCheckpoint)
            logic.EndedExploring = true;
        if (Entity* parent = entity().parent())
            engine().destroy(*parent);
    }
    if (!gold_bonus && !green_bonus && !radial_target) {
        Equ_Points = kFeatherPoints;
        playOn(voice, logic.GotFeather, 0.3f);
        logic.Equ_Points += kFeatherPoints;
        logic.Feather_left -= 1;
        engine().destroy(entity());
    }
    if (green_bonus) {
        Equ_Points = kTurboPoints;
        logic.Equ_Points += kTurboPoints;
        logic.TimeBonus = kBonusSeconds;
        logic.turbo = true;
        playOn(voice, TB_sound, 1);
        engine().destroy(entity());
    }
    if (radial_target) {
        logic.Checkpoint_time_spawn = true;
        playOn(voice, logic.GetPoints, 0.3f);
        if (logic.ch_idx == kLastTarget)
            logic.ShowEnding = true;
        if (Entity* parent = entity().parent())
            parent->setActive(false);
    }
}

void Points::reflect(Reflector<Points>& r) {
    r.field("Equ_Points", &Points::Equ_Points);
    r.field("gold_bonus", &Points::gold_bonus);
    r.field("green_bonus", &Points::green_bonus);
    r.field("radial_target", &Points::radial_target);
    r.field("TB_sound", &Points::TB_sound);
    r.field("MainCamera", &Points::MainCamera);
}

}  // namespace eyrie::game
