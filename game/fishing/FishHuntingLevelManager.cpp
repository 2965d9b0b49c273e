#include "game/fishing/FishHuntingLevelManager.h"

#include "game/services/Panels.h"
#include "game/services/PlayableLevel.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLevelManager.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {

namespace {
constexpr double kCompletionDelay = 2;            // real seconds from the last fish to the dialog
constexpr std::int32_t kCompletionEarning = 500;  // whatever the score
constexpr std::int32_t kNoNextFrom = 20;          // from this stored level on, next does nothing at all
}  // namespace

void FishHuntingLevelManager::onCreate() {
    instance = Ref<FishHuntingLevelManager>(this);
    SceneLevelManager::Enter(*this, {.score = [this] { return scorePoints; },
                                     .count = [this] { return fishCount; },
                                     .levelcomplete = [this] { return levelcomplete; },
                                     .LevelFailed = [this] { LevelFailed(); },
                                     .SpawnPlayerAtPositions = [this] { SpawnPlayerAtPositions(); }});
}

// ---- the level start and the frame step

void FishHuntingLevelManager::onStart() {
    // Time runs from the start: the previous level's next button leaves it frozen, and nothing else in
    // a fishing level would start it again.
    setTimeScale(1);
    levelPrefs = PlayableLevel::Pick(engine().store().getInt(ProgressKeys::Level), levels.size(),
                                     "FishHuntingLevelManager");
    if (const FishLevelData* current = currentLevel())
        show(current->level);
    SpawnPlayerAtPositions();
    hide(pausePanel);
}

void FishHuntingLevelManager::onFrame() {
    const FishLevelData* current = currentLevel();
    if (current && !levelcomplete && fishCount == static_cast<std::int32_t>(current->fish.size())) {
        levelcomplete = true;
        startRoutine(WaitLevelComplete());
    }
}

const FishLevelData* FishHuntingLevelManager::currentLevel() const {
    if (levelPrefs < 1 || levelPrefs > static_cast<std::int32_t>(levels.size()))
        return nullptr;
    return &levels[static_cast<std::size_t>(levelPrefs - 1)];
}

// The eagle's motion is its controller's business: only its place and heading change.
void FishHuntingLevelManager::SpawnPlayerAtPositions() {
    const FishLevelData* current = currentLevel();
    if (!player || !current || !current->StartPoint)
        return;
    const Transform& start = current->StartPoint->transform();
    player->transform().setPosition(start.position());
    player->transform().setRotation(start.rotation());
}

// ---- the end of the level

void FishHuntingLevelManager::LevelCompleted() {
    levelcomplete = true;
    startRoutine(WaitLevelComplete());
}

Routine FishHuntingLevelManager::WaitLevelComplete() {
    co_await waitReal(kCompletionDelay);
    ProgressStore& store = engine().store();
    store.setInt(ProgressKeys::Earning, kCompletionEarning);
    show(levelCompleteDialogue);
    setTimeScale(0);
    show(gameOverScript);
    store.setText(ProgressKeys::GameOver, ProgressKeys::LevelComplete);
}

void FishHuntingLevelManager::LevelFailed() {
    startRoutine(WaitLevelFailed());
}

Routine FishHuntingLevelManager::WaitLevelFailed() {
    co_await waitReal(0);
    ProgressStore& store = engine().store();
    store.setInt(ProgressKeys::Earning, 0);
    show(levelFailedDialogue);
    show(gameOverScript);
    setTimeScale(0);
    store.setText(ProgressKeys::GameOver, ProgressKeys::LevelFailed);
}

// ---- the pause menu and leaving the level

void FishHuntingLevelManager::PauseButton() {
    if (levelcomplete)
        return;
    setTimeScale(0);
    show(pausePanel);
}

void FishHuntingLevelManager::ResumeButton() {
    hide(pausePanel);
    setTimeScale(1);
}

void FishHuntingLevelManager::RestartBtn() {
    setTimeScale(1);
    show(loading);
    SpawnPlayerAtPositions();
    startRoutine(WaitPlay());
    hide(pausePanel);
}

void FishHuntingLevelManager::Menu() {
    hide(pausePanel);
    show(loading);
    startRoutine(WaitMainMenu());
}

// Time is left as it is (frozen after completion): the next level starts it itself.
void FishHuntingLevelManager::Next() {
    ProgressStore& store = engine().store();
    const std::int32_t stored = store.getInt(ProgressKeys::Level);
    if (stored >= kNoNextFrom)
        return;
    show(loading);
    // After the last level the content has there is no next one to store: back to the main menu.
    if (stored >= static_cast<std::int32_t>(levels.size())) {
        startRoutine(WaitMainMenu());
        return;
    }
    store.setInt(ProgressKeys::Level, stored + 1);
    startRoutine(WaitPlay());
}

Routine FishHuntingLevelManager::WaitPlay() {
    return SceneLoading::Load({.scene = "FishingGameplay", .suffix = ""}, loadingbar, loadingPercentageText);
}

Routine FishHuntingLevelManager::WaitMainMenu() {
    return SceneLoading::Load(
        {.scene = "MainMenu", .setTimeScaleOne = true, .suffix = "", .waitAfterDone = 1.0}, loadingbar,
        loadingPercentageText);
}

void FishHuntingLevelManager::setTimeScale(float scale) {
    engine().clock().setTimeScale(scale);
}

// ---- content

// (References are resolved after this check; a path that names nothing is the loader's error.)
void FishHuntingLevelManager::checkContent(std::vector<std::string>& problems) const {
    if (levels.empty())
        problems.push_back("FishHuntingLevelManager needs at least one level in levels");
}

void FishHuntingLevelManager::reflect(Reflector<FishHuntingLevelManager>& r) {
    r.instance(&instance);
    r.field("levels", &FishHuntingLevelManager::levels);
    r.field("levelPrefs", &FishHuntingLevelManager::levelPrefs);
    r.field("pausePanel", &FishHuntingLevelManager::pausePanel);
    r.field("levelCompleteDialogue", &FishHuntingLevelManager::levelCompleteDialogue);
    r.field("levelFailedDialogue", &FishHuntingLevelManager::levelFailedDialogue);
    r.field("loadingbar", &FishHuntingLevelManager::loadingbar);
    r.field("loading", &FishHuntingLevelManager::loading);
    r.field("loadingPercentageText", &FishHuntingLevelManager::loadingPercentageText);
    r.field("gameOverScript", &FishHuntingLevelManager::gameOverScript);
    r.field("levelcomplete", &FishHuntingLevelManager::levelcomplete);
    r.field("player", &FishHuntingLevelManager::player);
    r.field("scorePoints", &FishHuntingLevelManager::scorePoints);
    r.field("scorePointsText", &FishHuntingLevelManager::scorePointsText);
    r.field("fishCount", &FishHuntingLevelManager::fishCount);
    r.field("fishCountText", &FishHuntingLevelManager::fishCountText);
    r.method("SpawnPlayerAtPositions", &FishHuntingLevelManager::SpawnPlayerAtPositions);
    r.method("PauseButton", &FishHuntingLevelManager::PauseButton);
    r.method("ResumeButton", &FishHuntingLevelManager::ResumeButton);
    r.method("RestartBtn", &FishHuntingLevelManager::RestartBtn);
    r.method("Menu", &FishHuntingLevelManager::Menu);
    r.method("Next", &FishHuntingLevelManager::Next);
    r.method("LevelCompleted", &FishHuntingLevelManager::LevelCompleted);
    r.method("LevelFailed", &FishHuntingLevelManager::LevelFailed);
    r.check(&FishHuntingLevelManager::checkContent);
}

}  // namespace eyrie::game
