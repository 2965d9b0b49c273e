// The flying level selection: ten level buttons with lock icons, the locked-level panel and back.
// A chosen level is stored under "Level"; an unlocked one loads "GamePlay" behind the loading panel,
// a locked one shows the locked-level panel. The behaviour is shared with the fishing twin
// (LevelSelection); this screen counts its unlocked levels under "UnlockedLevel".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/ui.h"
#include "game/frontend/LevelSelection.h"

namespace eyrie::game {

class LevelSelectionScript : public Component {
  public:
    LevelSelectionScript();

    std::vector<Ref<Button>> levelButton;  // level order; each button's first child is its lock icon
    Ref<Entity> backButton;                // reference only
    Ref<Entity> loading;
    Ref<Slider> loadingbar;
    Ref<Label> loadingPercentageText;
    std::int32_t levelNum = 1;   // the level being chosen, from 1; 1 again on every entry
    Ref<Entity> lockLevelPanel;  // its first child pops in with a tween when a locked level is chosen
    Ref<Entity> levelSelectionPanel;
    Ref<Entity> levelSelectionScript;
    Ref<Entity> modeSelectionScript;
    Ref<Entity> modeSelectionPanel;

    // A level button: `levelName` is its level number as text.
    void LoadLevel(const std::string& levelName);
    void Selectlevel();
    void NextButtonFunction();
    void OkButtonClick();
    void BackButton();
    void Unlocklevelbutton();

    // The on-enable step: every entry into the screen.
    void onActivate() override;

    static void reflect(Reflector<LevelSelectionScript>& r);

  private:
    std::int32_t unlockLevelNum = 0;  // copied from "UnlockedLevel"

    Routine Wait();
    Routine WaitforBack();
    void unlockLevels(std::int32_t num);

    LevelSelection screen_;
};

}  // namespace eyrie::game
