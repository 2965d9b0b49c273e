// Ground and water contact of the eagle: terrain crashes it and fails the level; water only splashes.
// A crash is noted as one into the bed when the eagle touched the ground from in the water.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class SceneLevelManager;

class LifeControl : public Component {
  public:
    SoundAsset Fall;             // the crash, on the main camera's SoundSource
    TemplateAsset SplashEffect;  // shown under the eagle on water contact

    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<LifeControl>& r);

  private:
    // The manager whose level a crash fails; null when the scene has none.
    const SceneLevelManager* levelManager() const;
    // Whether touching `ground` is a dive into its bed: the eagle's lowest point is below the water's
    // surface where water covers the ground (terrain without a Terrain has no water).
    bool intoTheBed(const Entity& ground) const;
};

}  // namespace eyrie::game
