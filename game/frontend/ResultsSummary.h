// Beside the results screen's own figures, what happened in words: which level it was, the level
// this result opened, the running total after the booking and, after a failure, why the flight
// ended. It also decides the buttons: Next only while the next level is open, and the main button
// (selected, so Return presses it, and painted in `mainColour`) is Next after a completion and
// Restart after a failure.
//
// Put it on the results object after FinalGameOver: it notes the mode's unlocked level when the
// object is activated and reads the store again once FinalGameOver's start-up step has booked the
// earning and unlocked the next level.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class ResultsSummary : public Component {
  public:
    Ref<Label> levelText;    // "Level 3"
    Ref<Label> unlockText;   // "Level 4 unlocked", hidden unless this result opened it
    Ref<Label> totalText;    // "Total earnings 1900$"
    Ref<Label> reasonText;   // why a failed flight ended, hidden otherwise
    Ref<Entity> nextButton;  // hidden while the next level is locked
    Ref<Button> restartButton;
    Color mainColour{0.85f, 0.55f, 0.12f, 1};
    std::string groundText = "You hit the ground";
    std::string waterBedText = "You dived too deep";  // a crash into the bed under water
    std::string leftIslandText = "You left the island";
    std::int32_t levelCount = 10;  // a mode's levels; nothing opens past the last

    void onActivate() override;
    void onStart() override;

    static void reflect(Reflector<ResultsSummary>& r);

  private:
    std::int32_t unlockedBefore_ = 0;

    void sayWhy();
    void pickMainButton(bool complete, bool nextOpen);
};

}  // namespace eyrie::game
