/*
 * Runs a flying level from its objective panel to its end panels and on to the next scene. The
 * start picks the level and shows its content, and time stays frozen until the objective is
 * confirmed. CheckPoints then raises `count` and `scorePoints` from outside, and the frame step
 * completes the level when `count` reaches its length; the finish point completes it directly.
 * Completion and failure each start a routine that stores the earnings and outcome and shows the
 * end panels. Restart, menu and next all load their scene through one shared helper.
 */
#include "game/flying/LevelManagerScript.h"

#include <string>

#include "engine/render/camera.h"
#include "game/services/AdsPluginScript.h"
#include "game/services/AudioScript.h"
#include "game/services/NextLevel.h"
#include "game/services/Panels.h"
#include "game/services/PlayableLevel.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLevelManager.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {

void LevelManagerScript::onCreate() {
    instance = Ref<LevelManagerScript>(this);
    // The lambdas capture `this` and read the fields at each call, so code that knows only
    // SceneLevelManager, such as LevelLimits, sees the current values and not a copy from the
    // start.
    SceneLevelManager::Enter(*this, {.score = [this] { return scorePoints; },
                                     .count = [this] { return count; },
                                     .levelcomplete = [this] { return levelcomplete; },
                                     .LevelFailed = [this] { LevelFailed(); },
                                     .SpawnPlayerAtPositions = [this] { SpawnPlayerAtPositions(); }});
}

// ---- the level start and the frame step

void LevelManagerScript::onStart() {
    if (AdsPluginScript* ads = AdsPluginScript::Instance())
        ads->RequestBannerTop();
    setTimeScale(0);
    ProgressStore& store = engine().store();
    // Has to come before the first currentLevel() call below, which reads levelPrefs.
    levelPrefs = PlayableLevel::Pick(store.getInt(ProgressKeys::Level), levels.size(), "LevelManagerScript");
    eaglePrefs = store.getInt(ProgressKeys::Eagle);
    if (const LevelsData* current = currentLevel())
        show(current->level);
    levelcomplete = false;
    isGameStart = false;
    // Holds only until the next onFrame, which sets 0 again while isGameStart is false; play
    // itself begins at 1 in objectiveOkButton.
    setTimeScale(1.1f);
    playerAudioSource = eagleObj ? Ref<SoundSource>(eagleObj->get<SoundSource>()) : Ref<SoundSource>();
    show(objectivePanel);
    // In mode 1 the drop hint starts hidden; CheckPoints shows it at a catch and hides it again at
    // the delivery.
    if (store.getInt(ProgressKeys::Mode) == 1)
        hide(dropFishText);
    hide(pausePanel);
    if (playerAudioSource)
        playerAudioSource->setEnabled(true);
}

void LevelManagerScript::onFrame() {
    // A checkpoint and a delivery each add one to `count`, while the finish point adds none and
    // calls LevelCompleted itself. With 5 checkpoints the level therefore ends here at 6: five
    // checkpoints and one delivered fish.
    const LevelsData* current = currentLevel();
    // (A completion already under way, from the finish point, is not started again.)
    if (current && !completionStarted_ && !levelcomplete &&
        count == static_cast<std::int32_t>(current->checkPoints.size()) + 1) {
        // SpawnPlayerAtPositions, which Next calls after a completion, clears levelcomplete while
        // `count` still matches. This flag is not cleared there, so the same completion does not
        // start twice.
        completionStarted_ = true;
        LevelCompleted();
    }
    // Repeated each frame, so a time scale set elsewhere cannot start the flight before the
    // objective is confirmed.
    if (!isGameStart)
        setTimeScale(0);
}

// Levels are numbered from 1: with three levels, 1 gives element 0 and 3 gives element 2, while 0
// and 4 give null, which callers must test for. The pointer leads into `levels`, so it must not be
// kept across a change to that list.
const LevelsData* LevelManagerScript::currentLevel() const {
    if (levelPrefs < 1 || levelPrefs > static_cast<std::int32_t>(levels.size()))
        return nullptr;
    return &levels[static_cast<std::size_t>(levelPrefs - 1)];
}

// ---- the objective and the eagle's place

void LevelManagerScript::objectiveOkButton() {
    // Without this flag the next onFrame would set the time scale back to 0.
    isGameStart = true;
    setTimeScale(1);
    AudioScript::PlayClick();
    hide(levelStartCamera);
    show(playerControls);
    hide(objectivePanel);
    SpawnPlayerAtPositions();
}

void LevelManagerScript::SpawnPlayerAtPositions() {
    // Cleared before the checks below, so it happens even when there is no player or start point
    // to place.
    levelcomplete = false;
    const LevelsData* current = currentLevel();
    if (!player || !current || !current->StartPoint)
        return;
    const Transform& start = current->StartPoint->transform();
    player->transform().setPosition(start.position());
    player->transform().setRotation(start.rotation());
    // Switched on only after it is placed, so at the first start the rig does not become active at
    // its old position.
    player->setActive(true);
}

// ---- the end of the level

void LevelManagerScript::LevelCompleted() {
    // Set at once and not after the routine's wait, because LevelLimits, the hint texts and
    // CourseTarget read it: the level can no longer fail at the limits while the end panel is
    // pending.
    levelcomplete = true;
    hide(backgroundSound);
    hide(playerControls);
    if (playerAudioSource)
        playerAudioSource->setEnabled(false);
    if (levelCompleteCamera) {
        levelCompleteCamera->setActive(true);
        if (Camera* camera = levelCompleteCamera->get<Camera>())
            camera->fieldOfView = 60;
    }
    startRoutine(WaitLevelComplete());
}

Routine LevelManagerScript::WaitLevelComplete() {
    co_await waitReal(gameOverPanelTime);
    ProgressStore& store = engine().store();
    // Earnings come from the steps, not the score: 6 steps store 600. `count` is read after the
    // wait, so a step taken meanwhile is included.
    store.setInt(ProgressKeys::Earning, count * 100);
    show(levelCompleteDialogue);
    show(gameOverScript);
    store.setText(ProgressKeys::GameOver, ProgressKeys::LevelComplete);
}

// Each call starts another failure routine, so a caller that tests every step has to remember that
// it has failed the level, as LevelLimits does with `fall`.
void LevelManagerScript::LevelFailed() {
    if (playerAudioSource)
        playerAudioSource->setEnabled(false);
    if (AudioScript* audio = AudioScript::instance->get())
        audio->playLevelFailedSound();
    hide(backgroundSound);
    startRoutine(WaitLevelFailed());
}

Routine LevelManagerScript::WaitLevelFailed() {
    co_await waitReal(0);
    ProgressStore& store = engine().store();
    // Zero is written explicitly, since the store would otherwise keep the amount of an earlier
    // level.
    store.setInt(ProgressKeys::Earning, 0);
    show(levelFailedDialogue);
    show(gameOverScript);
    // Failure freezes the game behind its panel; the completion routine leaves the time scale as
    // it is.
    setTimeScale(0);
    store.setText(ProgressKeys::GameOver, ProgressKeys::LevelFailed);
}

// ---- the pause menu and leaving the level

void LevelManagerScript::PauseButton() {
    setListenerVolume(0);
    if (levelcomplete)
        return;
    AudioScript::PlayClick();
    setTimeScale(0);
    show(pausePanel);
}

void LevelManagerScript::ResumeButton() {
    setListenerVolume(1);
    showInterstitial();
    AudioScript::PlayClick();
    hide(pausePanel);
    // Returns to a fixed 1, whatever the scale was before the pause.
    setTimeScale(1);
}

void LevelManagerScript::RestartBtn() {
    AudioScript::PlayClick();
    // Needed here because the two restart routines tell the loader not to set the time scale.
    setTimeScale(1);
    setListenerVolume(1);
    showInterstitial();
    show(loading);
    SpawnPlayerAtPositions();
    const std::int32_t mode = engine().store().getInt(ProgressKeys::Mode);
    if (mode == 0)
        startRoutine(WaitPlay());
    if (mode == 1)
        startRoutine(WaitPlayFishing());
    hide(pausePanel);
}

// The time scale is not touched here, even when coming from the pause panel; WaitMainMenu passes
// that job to the loader.
void LevelManagerScript::Menu() {
    AudioScript::PlayClick();
    setListenerVolume(1);
    showInterstitial();
    hide(pausePanel);
    show(loading);
    startRoutine(WaitMainMenu());
}

void LevelManagerScript::Next() {
    setTimeScale(1);
    showInterstitial();
    show(loading);
    AudioScript::PlayClick();
    if (LevelManagerScript* manager = instance->get())
        manager->SpawnPlayerAtPositions();
    // The booked result alone picks the scene, so the mode is not read here as it is in
    // RestartBtn.
    switch (NextLevel::Book(engine().store())) {
        case NextLevel::Scene::GamePlay:
            startRoutine(Wait0());
            break;
        case NextLevel::Scene::FishingGameplay:
            startRoutine(Wait1());
            break;
        case NextLevel::Scene::None:
            // After the last level there is no next one: rather than leave the loading panel up with
            // nothing loading, the player goes back to the main menu.
            startRoutine(WaitMainMenu());
            break;
    }
}

// Not a coroutine itself: it returns the loader's Routine for startRoutine to run. `scene` is
// handed on as a bare pointer, so callers pass string literals, which outlive the load.
Routine LevelManagerScript::loadBehindPanel(const char* scene, bool setTimeScaleOne) {
    return SceneLoading::Load({.scene = scene, .setTimeScaleOne = setTimeScaleOne, .suffix = " %"},
                              loadingbar, loadingPercentageText);
}

Routine LevelManagerScript::WaitPlay() {
    return loadBehindPanel("GamePlay", false);
}
Routine LevelManagerScript::WaitPlayFishing() {
    return loadBehindPanel("FishingGameplay", false);
}
Routine LevelManagerScript::WaitMainMenu() {
    return loadBehindPanel("MainMenu", true);
}
Routine LevelManagerScript::Wait0() {
    return loadBehindPanel("GamePlay", true);
}
Routine LevelManagerScript::Wait1() {
    return loadBehindPanel("FishingGameplay", true);
}

// ---- helpers

void LevelManagerScript::setTimeScale(float scale) {
    engine().clock().setTimeScale(scale);
}

void LevelManagerScript::setListenerVolume(float volume) {
    if (AudioSystem* audio = AudioSystem::of(engine()))
        audio->setListenerVolume(volume);
}

void LevelManagerScript::showInterstitial() {
    // With no ad plugin this does nothing, and the buttons carry on with their own work.
    if (AdsPluginScript* ads = AdsPluginScript::Instance())
        ads->ShowInterstitial();
}

// ---- content

// (References are resolved after this check; a path that names nothing is the loader's error.)
void LevelManagerScript::checkContent(std::vector<std::string>& problems) const {
    // With an empty list currentLevel() is null for every levelPrefs, so no content would be shown
    // and the eagle never placed.
    if (levels.empty())
        problems.push_back("LevelManagerScript needs at least one level in levels");
}

// The names are strings apart from the members, so renaming a member does not rename its entry.
// completionStarted_ is not registered, unlike levelcomplete.
void LevelManagerScript::reflect(Reflector<LevelManagerScript>& r) {
    r.instance(&instance);
    r.field("levels", &LevelManagerScript::levels);
    r.field("levelPrefs", &LevelManagerScript::levelPrefs);
    r.field("eaglePrefs", &LevelManagerScript::eaglePrefs);
    r.field("objectivePanel", &LevelManagerScript::objectivePanel);
    r.field("pausePanel", &LevelManagerScript::pausePanel);
    r.field("levelCompleteDialogue", &LevelManagerScript::levelCompleteDialogue);
    r.field("levelFailedDialogue", &LevelManagerScript::levelFailedDialogue);
    r.field("gameOverScript", &LevelManagerScript::gameOverScript);
    r.field("loading", &LevelManagerScript::loading);
    r.field("loadingbar", &LevelManagerScript::loadingbar);
    r.field("loadingPercentageText", &LevelManagerScript::loadingPercentageText);
    r.field("scorePoints", &LevelManagerScript::scorePoints);
    r.field("scorePointsText", &LevelManagerScript::scorePointsText);
    r.field("count", &LevelManagerScript::count);
    r.field("countText", &LevelManagerScript::countText);
    r.field("dropFishText", &LevelManagerScript::dropFishText);
    r.field("catchFishText", &LevelManagerScript::catchFishText);
    r.field("playerControls", &LevelManagerScript::playerControls);
    r.field("player", &LevelManagerScript::player);
    r.field("eagleObj", &LevelManagerScript::eagleObj);
    r.field("playerAudioSource", &LevelManagerScript::playerAudioSource);
    r.field("levelStartCamera", &LevelManagerScript::levelStartCamera);
    r.field("levelCompleteCamera", &LevelManagerScript::levelCompleteCamera);
    r.field("backgroundSound", &LevelManagerScript::backgroundSound);
    r.field("gameOverPanelTime", &LevelManagerScript::gameOverPanelTime);
    r.field("levelcomplete", &LevelManagerScript::levelcomplete);
    r.field("isGameStart", &LevelManagerScript::isGameStart);
    r.method("objectiveOkButton", &LevelManagerScript::objectiveOkButton);
    r.method("PauseButton", &LevelManagerScript::PauseButton);
    r.method("ResumeButton", &LevelManagerScript::ResumeButton);
    r.method("RestartBtn", &LevelManagerScript::RestartBtn);
    r.method("Menu", &LevelManagerScript::Menu);
    r.method("Next", &LevelManagerScript::Next);
    r.method("LevelCompleted", &LevelManagerScript::LevelCompleted);
    r.method("LevelFailed", &LevelManagerScript::LevelFailed);
    r.method("SpawnPlayerAtPositions", &LevelManagerScript::SpawnPlayerAtPositions);
    r.check(&LevelManagerScript::checkContent);
}

}  // namespace eyrie::game
