// The results screen: an inactive panel object inside each gameplay scene that the level manager
// activates when the level ends. On first activation it books the level's earning into the running
// total, freezes the game and shows the outcome; after a completed level it unlocks the next level of
// the mode and, on every third level, offers the rate-us dialog until the player has rated. Next,
// restart and menu each ask for an interstitial and leave the scene behind the loading panel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class FinalGameOver : public Component {
  public:
    Ref<Entity> LevelFailed;
    Ref<Entity> levelComplete;  // reference only; this screen never shows or hides it
    Ref<Entity> loading;
    Ref<Slider> loadingbar;
    Ref<Label> loadingPercentageText;
    Ref<Entity> earningTxt;
    Ref<Entity> earningBar;
    Ref<Entity> totalEarningTxt;  // reference only; this screen never writes it
    Ref<Entity> rateUsdialog;
    std::int32_t totalEarning = 0;
    Ref<Entity> ScoreBar;
    Ref<Entity> scoreText;
    Ref<Entity> objectsCounterBar;
    Ref<Entity> objectsCounterText;
    Ref<Entity> totalScoreBar;
    Ref<Entity> totalScoreText;

    void Next();
    void Restart();
    void mainMenu();
    void Rateusnow();
    void Rateuslater();

    void onStart() override;

    static void reflect(Reflector<FinalGameOver>& r);

  private:
    Routine Wait0();
    Routine Wait1();
    Routine WaitMainMenu();

    void showLevelComplete();
    // Raises `key` (the mode's highest unlocked level) when the level just completed was that level,
    // then offers the rate-us dialog on every third level until the player has rated.
    void unlock(std::string_view key);
    // The steps every leaving button begins with: an interstitial, the click, time running, the panel.
    void beginLeaving();
};

}  // namespace eyrie::game
