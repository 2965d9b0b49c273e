// Turns an object smoothly toward `targetObj` every physics step: the rotation moves the share
// `speed` × dt of the way to the wanted one (all of it once that share reaches 1). On a rival bird
// (`EagleBot`) the wanted rotation is the look toward the target turned by a random pitch and yaw
// offset, drawn anew every second from the run's generator, so two rivals never fly the same line.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core.h"

namespace eyrie::game {

class SmoothLookAT : public Component {
  public:
    Ref<Entity> targetObj;   // what to turn toward
    std::int32_t speed = 5;  // the share of the remaining turn taken per second
    bool EagleBot = false;   // a rival bird: add the random offset

    // The offset now in use, in degrees (pitch, yaw); whole numbers.
    float offsetPitch() const { return RandomDirectionX; }
    float offsetYaw() const { return RandomDirectionY; }

    void onStart() override;
    void onPhysicsStep() override;

    void checkBuilt(std::vector<std::string>& problems) const;
    static void reflect(Reflector<SmoothLookAT>& r);

  private:
    void drawOffset(int lowestPitch, int pitchEnd);

    float RandomDirectionX = 0;
    float RandomDirectionY = 0;
    float TimeDirection = 0;
};

}  // namespace eyrie::game
