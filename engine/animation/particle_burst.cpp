/*
 * Throws a burst of particles in a cone and moves them on scaled time. Play seeds the generator
 * and fills the list; animate ages, moves, recolours and removes particles, and destroys the
 * entity, if so set, once a played burst is empty. Between activation and deactivation the burst
 * is listed in the engine's ActiveEffects.
 */
#include "engine/animation/particle_burst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/active_effects.h"

namespace eyrie {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleBurst::reflect(Reflector<ParticleBurst>& r) {
    r.field("count", &ParticleBurst::count);
    r.field("lifetime", &ParticleBurst::lifetime);
    r.field("speed", &ParticleBurst::speed);
    r.field("spread", &ParticleBurst::spread);
    r.field("startSize", &ParticleBurst::startSize);
    r.field("endSize", &ParticleBurst::endSize);
    r.field("startColour", &ParticleBurst::startColour);
    r.field("endColour", &ParticleBurst::endColour);
    r.field("gravity", &ParticleBurst::gravity);
    r.field("worldSpace", &ParticleBurst::worldSpace);
    r.field("playOnActivate", &ParticleBurst::playOnActivate);
    r.field("destroyWhenDone", &ParticleBurst::destroyWhenDone);
    r.field("seed", &ParticleBurst::seed);
    r.property<bool>(
        "isAlive", [](const ParticleBurst& b) { return b.isAlive(); }, nullptr);
    r.method("Play", &ParticleBurst::Play);
}

// SplitMix64: tiny, and the same numbers on every machine.
double ParticleBurst::nextUnit() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits, as many as a double holds exactly, scaled by 2^-53: the largest result is
    // just below 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// Uniform over the cap of the unit sphere within `spread` degrees of +Y.
Vec3 ParticleBurst::direction() {
    const double halfAngle = std::clamp(static_cast<double>(spread), 0.0, 180.0) * std::numbers::pi / 180.0;
    // Equal steps of the cosine cover equal areas of the sphere, so drawing it evenly keeps
    // particles from crowding at the axis. With spread 60 the cosine runs from 1 to 0.5, and a
    // draw of 0.5 gives 0.75.
    const double cosTheta = 1.0 - nextUnit() * (1.0 - std::cos(halfAngle));
    // Rounding could push the difference a hair below 0, and its root would be NaN.
    const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
    const double phi = nextUnit() * 2.0 * std::numbers::pi;
    return Vec3(static_cast<float>(sinTheta * std::cos(phi)), static_cast<float>(cosTheta),
                static_cast<float>(sinTheta * std::sin(phi)));
}

void ParticleBurst::Play() {
    // Seed in the upper half, play count in the lower: a replay draws different numbers, yet the
    // same seed and count repeat the same ones. With seed 1 the states start at 0x100000000, then
    // 0x100000001.
    state_ = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 32) | plays_++;
    played_ = true;
    particles_.clear();
    const Quat rotation = transform().rotation();
    const Vec3 origin = worldSpace ? transform().position() : Vec3(0);
    for (std::int32_t i = 0; i < count; ++i) {
        const Vec3 dir = worldSpace ? rotation * direction() : direction();
        particles_.push_back(Particle{origin, dir * speed, 0, startSize, startColour});
    }
}

Vec3 ParticleBurst::worldPosition(const Particle& particle) const {
    if (worldSpace)
        return particle.position;
    return transform().position() + transform().rotation() * particle.position;
}

void ParticleBurst::onActivate() {
    AnimatedComponent::onActivate();
    ActiveEffects::of(engine()).bursts.push_back(this);
    if (playOnActivate)
        Play();
}

void ParticleBurst::onDeactivate() {
    AnimatedComponent::onDeactivate();
    std::erase(ActiveEffects::of(engine()).bursts, this);
}

void ParticleBurst::animate(const FrameTimes& times) {
    const auto dt = static_cast<float>(times.scaled);
    if (dt > 0 && !particles_.empty()) {
        Vec3 pull(0, -kGravity * gravity, 0);
        if (!worldSpace)
            pull = glm::inverse(transform().rotation()) * pull;  // gravity stays on the world's y
        for (Particle& p : particles_) {
            p.age += dt;
            p.velocity += pull * dt;
            p.position += p.velocity * dt;
            const float f = lifetime > 0 ? clamp01(p.age / lifetime) : 1.0f;
            p.size = lerp(startSize, endSize, f);
            p.colour = lerp(startColour, endColour, f);
        }
        std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    }
    // played_ spares an entity that is still waiting for its first Play.
    if (played_ && particles_.empty() && destroyWhenDone)
        engine().destroy(entity());
}

}  // namespace eyrie
