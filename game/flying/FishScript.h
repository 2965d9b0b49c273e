// On the fish dropped at the nest: when it falls into a collider tagged "Nest" it settles on that
// nest's resting point, hides the drop marker and lies still.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class FishScript : public Component {
  public:
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<FishScript>& r);
};

}  // namespace eyrie::game
