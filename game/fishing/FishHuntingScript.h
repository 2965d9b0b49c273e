// On the eagle of a fishing level: every fish it touches is caught. The fish is removed, the level
// manager's score goes up by 10 and its fish count by 1 (with their texts), and "Fish" pops up over
// the eagle. Nothing runs per frame; the manager's own frame step notices the last fish.
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

class FishHuntingScript : public Component {
  public:
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<FishHuntingScript>& r);
    // Content check: the pop-up words' template, which the code loads by name.
    void checkContent(std::vector<std::string>& problems) const;
};

}  // namespace eyrie::game
