// Mode selection: flying or fishing, each leading on to its level selection, or back to the main
// menu. The choice is stored under "mode" after the switch, so the level selection's on-enable step
// runs while the old choice is still stored (it does not read it).
#pragma once

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class ModeSelection : public Component {
  public:
    Ref<Entity> levelSelectionScript;
    Ref<Entity> levelSelectionPanel;
    Ref<Entity> levelSelectionFishScript;
    Ref<Entity> levelSelectionFishPanel;
    Ref<Entity> modeSelectionScript;
    Ref<Entity> modeSelectionPanel;
    Ref<Entity> mainMenuScript;
    Ref<Entity> mainMenuPanel;
    Ref<Entity> loading;  // reference only; nothing here shows it
    Ref<Slider> loadingbar;
    Ref<Label> loadingPercentageText;

    void FlyingModeButton();
    void FishingModeButton();
    void BackButton();

    static void reflect(Reflector<ModeSelection>& r);

  private:
    // Click, the switch to a level selection, the full bar; then "mode".
    void chooseMode(const Ref<Entity>& panel, const Ref<Entity>& script, int mode);
};

}  // namespace eyrie::game
