// "ParticleBurst": a one-shot burst of `count` particles thrown out in a cone around the entity's up
// axis (180 degrees: every direction), ageing on scaled time (frozen at time scale 0). By default the
// particles live in the entity's space, so a burst copied under the eagle travels with it, and the
// entity destroys itself once every particle has died. The look is the renderer's: it reads
// particles() with worldPosition().
#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/animation_system.h"

namespace eyrie {

struct Particle {
    Vec3 position;  // in the burst's space: the entity's (position and rotation) unless worldSpace
    Vec3 velocity;
    float age = 0;
    float size = 1;
    Color colour;
};

class ParticleBurst : public AnimatedComponent {
  public:
    std::int32_t count = 20;
    float lifetime = 1;  // seconds
    float speed = 5;
    float spread = 30;  // half-angle of the cone, degrees
    float startSize = 1;
    float endSize = 0;
    Color startColour;
    Color endColour{1, 1, 1, 0};
    float gravity = 0;  // times -9.81 on the world's y
    bool worldSpace = false;
    bool playOnActivate = true;
    bool destroyWhenDone = true;  // the entity is destroyed once every particle has died
    std::int32_t seed = 1;        // its own generator: effects never touch the game's random sequence

    // Throws a new burst (replacing the particles still alive).
    void Play();
    bool isAlive() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    Vec3 worldPosition(const Particle& particle) const;

    void onActivate() override;
    void onDeactivate() override;
    void animate(const FrameTimes& times) override;
    static void reflect(Reflector<ParticleBurst>& r);

  private:
    double nextUnit();  // in [0, 1)
    Vec3 direction();

    std::vector<Particle> particles_;
    bool played_ = false;
    std::uint64_t state_ = 0;
    std::uint32_t plays_ = 0;
};

}  // namespace eyrie
