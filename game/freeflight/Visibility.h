// Shows or hides its object's mesh once, before the first frame: helper objects (spawn zones,
// waypoints, the rivals' chased object) carry a mesh to place them by, and this keeps it out of the
// game. Later changes of `visible` do nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

class Visibility : public Component {
  public:
    bool visible = true;  // whether the mesh renderer is on

    void onStart() override;

    void checkBuilt(std::vector<std::string>& problems) const;
    static void reflect(Reflector<Visibility>& r);
};

}  // namespace eyrie::game
