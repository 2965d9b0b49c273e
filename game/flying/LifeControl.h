// Ground and water contact of the eagle: terrain crashes it and fails the level; water only splashes.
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
};

}  // namespace eyrie::game
