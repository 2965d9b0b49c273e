// A level's own words on the objective panel: when the level's root becomes active (the level
// manager activates the level it plays), its heading and objective text are written into the
// panel's labels, so every level carries its objective in its own content.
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

    void onActivate() override;

    static void reflect(Reflector<LevelObjective>& r);
};

}  // namespace eyrie::game
