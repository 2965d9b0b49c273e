// The eagle below the surface of water. Lakes, the river and the sea lie over ground the terrain
// marks as covered by water (Terrain::underWater); diving under is allowed and never ends a flight.
// Each frame this puts the scene's sky and fog under water while the drawing camera is in the water
// (Atmosphere::underWater, which the renderer turns into the water's colour, short fog and tint), and
// shows the `pullUp` warning while the eagle itself is and the flight goes on. A crash into the bed is
// LifeControl's.
// It sits on the eagle of Prefab/EagleRig; the scene points `pullUp` at its HUD's warning.
#pragma once

#include <vector>

#include "engine/art.h"
#include "engine/core.h"
#include "engine/render.h"

namespace eyrie::game {

class UnderWater : public Component {
  public:
    Ref<Entity> pullUp;  // shown only while the eagle is under the surface ("Pull up!")

    void onStart() override;
    void onFrame() override;
    void onDeactivate() override;

    bool eagleUnder() const { return eagleUnder_; }
    bool viewUnder() const { return viewUnder_; }

    static void reflect(Reflector<UnderWater>& r);

  private:
    void findWorld();
    void show(bool eagle, bool view);

    Ref<Terrain> terrain_;  // the scene's ground, which knows where water covers it
    std::vector<Ref<Atmosphere>> skies_;
    bool eagleUnder_ = false;
    bool viewUnder_ = false;
};

}  // namespace eyrie::game
