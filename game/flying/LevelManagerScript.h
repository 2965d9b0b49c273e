// The manager of one flying level: it starts the level the progress store names, holds the game at a
// standstill behind the objective panel until the player confirms it, places the eagle, keeps the
// score and the course steps, serves the pause menu and ends the level as completed or failed, writing
// the earning and the outcome to the store and activating the results screen. Restart, next and menu
// leave the scene behind the loading panel. The checkpoint course reaches it through `instance`; the
// crash handlers and the results screen, which serve the fishing scene too, through the entry it makes
// in SceneLevelManager when it is created.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "game/flying/LevelsData.h"

namespace eyrie::game {

class LevelManagerScript : public Component {
  public:
    static inline RunStatic<Ref<LevelManagerScript>> instance;

    // ---- level selection
    std::vector<LevelsData> levels;
    std::int32_t levelPrefs = 0;
    std::int32_t eaglePrefs = 0;  // the eagle picked in the front end, copied at the level start

    // ---- panels and dialogs
    Ref<Entity> objectivePanel;
    Ref<Entity> pausePanel;
    Ref<Entity> levelCompleteDialogue;
    Ref<Entity> levelFailedDialogue;
    Ref<Entity> gameOverScript;
    Ref<Entity> loading;
    Ref<Slider> loadingbar;
    Ref<Label> loadingPercentageText;

    // ---- heads-up display
    std::int32_t scorePoints = 0;
    Ref<Label> scorePointsText;
    std::int32_t count = 0;
    Ref<Label> countText;
    Ref<Entity> dropFishText;
    Ref<Entity> catchFishText;
    Ref<Entity> playerControls;

    // ---- player and cameras
    Ref<Entity> player;
    Ref<Entity> eagleObj;
    Ref<SoundSource> playerAudioSource;
    Ref<Entity> levelStartCamera;
    Ref<Entity> levelCompleteCamera;
    Ref<Entity> backgroundSound;

    float gameOverPanelTime = 2;  // unscaled seconds from completion to the completion dialog
    bool levelcomplete = false;
    bool isGameStart = false;

    // ---- buttons
    void objectiveOkButton();
    void PauseButton();
    void ResumeButton();
    void RestartBtn();
    void Menu();
    void Next();

    // ---- for the course, the crash handlers and the results screen
    void LevelCompleted();
    void LevelFailed();
    void SpawnPlayerAtPositions();
    // The level being played (element levelPrefs - 1), or null when there is none.
    const LevelsData* currentLevel() const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    static void reflect(Reflector<LevelManagerScript>& r);
    void checkContent(std::vector<std::string>& problems) const;

  private:
    Routine WaitLevelComplete();
    Routine WaitLevelFailed();
    // The scene-loading routines behind `loading` (all with the suffix " %").
    Routine WaitPlay();
    Routine WaitPlayFishing();
    Routine WaitMainMenu();
    Routine Wait0();
    Routine Wait1();
    Routine loadBehindPanel(const char* scene, bool setTimeScaleOne);

    void setTimeScale(float scale);
    void setListenerVolume(float volume);
    void showInterstitial();

    bool completionStarted_ = false;  // the frame-step completion runs once per scene
};

}  // namespace eyrie::game
