// The free-flight eagle's ground contact: touching a collider tagged "Terrain", "Water" or "Limits"
// (the world's closing walls and ceiling) puts the run back at the phase reached, through the
// challenge's ResetByFall. It asks once; the reload that follows brings a fresh eagle.
#pragma once

#include "engine/core.h"
#include "engine/physics.h"

namespace eyrie::game {

class FallReset : public Component {
  public:
    bool fallen = false;  // the reset has been asked for

    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<FallReset>& r);
};

}  // namespace eyrie::game
