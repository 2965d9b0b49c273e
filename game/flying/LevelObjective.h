// A level's own words on the objective panel: when the level's root becomes active (the level
// manager activates the level it plays), its heading and objective text are written into the
// panel's labels, so every level carries its objective in its own content. The same goes for the
// heads-up hint shown while no fish is carried: a course without prey has nothing to catch, so it
// words that hint its own way (an empty `hint` leaves the label as it is). Once a carried fish has
// been dropped at the nest the same hint points on with `deliveredHint` (empty: it stays).
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class LevelObjective : public Component {
  public:
    std::string heading;    // "Level 3"
    std::string objective;  // what the level asks of the player
    Ref<Label> headingText;
    Ref<Label> objectiveText;
    std::string hint;  // the heads-up hint while no fish is carried
    Ref<Label> hintText;
    std::string deliveredHint;  // the hint after a delivery: on to the finish

    void onActivate() override;
    void onFrame() override;

    static void reflect(Reflector<LevelObjective>& r);

  private:
    bool carrying_ = false;  // the course's eagle held a fish on the last frame
};

}  // namespace eyrie::game
