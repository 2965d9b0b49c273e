// The fishing level selection, twin of the flying one (LevelSelection holds what they share): its
// unlocked levels are counted under "UnlockedLevel1", an unlocked level loads "FishingGameplay", and
// on the way back the full bar's text is the bare number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/ui.h"
#include "game/frontend/LevelSelection.h"

namespace eyrie::game {

class LevelSelectionFish : public Component {
  public:
    LevelSelectionFish();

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

    static void reflect(Reflector<LevelSelectionFish>& r);

  private:
    std::int32_t unlockLevelNum = 0;  // copied from "UnlockedLevel1"

    Routine Wait();
    Routine WaitforBack();
    void unlockLevels(std::int32_t num);

    LevelSelection screen_;
};

}  // namespace eyrie::game
