// The manager of one fishing level: it starts the level the progress store names, places the eagle at
// its start point, holds the score and the fish caught (raised by FishHuntingScript), and completes
// the level once every fish listed for it has been caught, writing the earning and the outcome to the
// store and activating the results screen. A fishing level has no failure rule of its own;
// `LevelFailed` is there for whatever the scene binds to it (and the crash and limit handlers, which
// reach it through SceneLevelManager). Restart, next and menu leave the scene behind the loading
// panel, whose text is the bare number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/ui.h"
#include "game/fishing/FishLevelData.h"

namespace eyrie::game {

class FishHuntingLevelManager : public Component {
  public:
    static inline RunStatic<Ref<FishHuntingLevelManager>> instance;

    std::vector<FishLevelData> levels;
    std::int32_t levelPrefs = 0;
    Ref<Entity> pausePanel;
    Ref<Entity> levelCompleteDialogue;
    Ref<Entity> levelFailedDialogue;
    Ref<Slider> loadingbar;
    Ref<Entity> loading;
    Ref<Label> loadingPercentageText;
    Ref<Entity> gameOverScript;
    bool levelcomplete = false;
    Ref<Entity> player;
    std::int32_t scorePoints = 0;
    Ref<Label> scorePointsText;
    std::int32_t fishCount = 0;
    Ref<Label> fishCountText;

    void SpawnPlayerAtPositions();
    // ---- buttons
    void PauseButton();
    void ResumeButton();
    void RestartBtn();
    void Menu();
    void Next();
    // ---- entry points for whatever the scene binds to them
    void LevelCompleted();
    void LevelFailed();

    // The level being played (element levelPrefs - 1), or null when there is none.
    const FishLevelData* currentLevel() const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    static void reflect(Reflector<FishHuntingLevelManager>& r);
    void checkContent(std::vector<std::string>& problems) const;

  private:
    Routine WaitLevelComplete();
    Routine WaitLevelFailed();
    Routine WaitMainMenu();
    Routine WaitPlay();

    void setTimeScale(float scale);
};

}  // namespace eyrie::game
