// The guide arrow of a fishing level: it points the arrow above the eagle at the nearest fish of the
// level still swimming, so a player can find the fish across the island, and hides it once none is
// left. The unattended pilot asks it for the same fish.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class FishFinder : public Component {
  public:
    Ref<Entity> arrow;  // the guide arrow; it turns in the world, whatever the eagle does

    // The nearest fish to `from` of the level the fish-hunting manager plays that is not caught yet
    // (a caught fish is gone); null when there is none or no fishing level runs.
    static Entity* NearestFish(const Vec3& from);

    void onFrame() override;

    static void reflect(Reflector<FishFinder>& r);
};

}  // namespace eyrie::game
