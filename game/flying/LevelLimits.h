// Keeps the eagle inside the play area. While it stays in a volume tagged "Limits" a warning counts
// down from 5 s and the boundary fades into view; still there at 0, the level fails (once). Leaving
// any volume resets the count. Once outside, the boundary's tint fades back towards 0, never below it.
#pragma once

#include "engine/core.h"

namespace eyrie::game {

class SceneLevelManager;
class PlayerMove;

class LevelLimits : public Component {
  public:
    float Cooldown = 5;
    bool invertColor = false;
    float Tint = 0;
    SoundAsset Fall;
    bool fall = false;
    Ref<Entity> AreaLimit;  // its MeshRenderer's material has "_TintColor"

    void onFrame() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void reflect(Reflector<LevelLimits>& r);

  private:
    // The manager whose level the limit fails; null when the scene has none.
    const SceneLevelManager* levelManager() const;
    // The flight controller on the main camera's object, which carries the warning text.
    PlayerMove* flightController() const;
};

}  // namespace eyrie::game
