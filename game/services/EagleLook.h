// Paints the eagle the player flies in the eagle picked on the eagle-selection screen. It sits on the
// eagle model's object of every gameplay scene (after the EagleModel) and, each time that object
// becomes active, reads the picked eagle's number from the progress store ("eagle", 1 to 6) and
// repaints the model in that look at once. Nothing picked yet, or a number that is no player's eagle
// (look 7 is the rival's paint), flies eagle 1.
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace eyrie::game {

class EagleLook : public Component {
  public:
    // The look for a stored pick: the pick itself for 1 to 6, else eagle 1.
    static std::int32_t LookFor(std::int32_t stored);

    void onActivate() override;

    static void reflect(Reflector<EagleLook>& r);
};

}  // namespace eyrie::game
