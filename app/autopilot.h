// The unattended pilot behind `eyrie --autopilot` and the scenario command `autopilot on|off`: it
// flies the eagle of a flying level to the level's end the way a player would, through the touch-input
// layer only. It feeds the axes "Horizontal" and "Vertical" and the button "Sprint" from its own
// source (InputSource::Autopilot) and nothing else: it never moves an object and never presses a UI
// button, so the level's own controllers do all the flying and the objective's OK is left to the run.
//
//   Autopilot::install(engine).setEngaged(true);   // from then on, every frame steers
//
// Each frame (after the game's frame step) it picks a target: in a fishing level the nearest fish
// still swimming; in a flying level the nest while a fish is carried, else an uncaught fish of the
// current level, else the course's next target; in the free-flight challenge the standing gold
// checkpoint, then each feather in the listed order, then the race target shown, and there it presses pointer
// button 0 (the challenge's boost) instead of "Sprint" and keeps clear of the water as of the ground.
// It feeds what the next frame
// turns the camera by: a proportional turn toward the target, no turn while the target lies inside
// the eagle's turning circle (so it widens out instead of circling it), a pull-up when the ground lies
// ahead, "Sprint" held while the target is far and straight ahead.
#pragma once

#include <optional>

#include "engine/core.h"

namespace eyrie::game {
class GameLogic;
}

namespace eyrie::app {

// What the pilot feeds for the next frame.
struct SteeringCommand {
    float horizontal = 0;  // -1..1, positive turns right
    float vertical = 0;    // -1..1, positive looks up (as fed, before any inverted-steering setting)
    bool sprint = false;
    bool pullingUp = false;  // the ground ahead overrules the target's height
};

class Autopilot final : public EngineSystem {
  public:
    // Installs the pilot in a run (switched off); a later call returns the one installed.
    static Autopilot& install(Engine& engine);
    // The run's pilot; null when none was installed.
    static Autopilot* of(Engine& engine) { return engine.system<Autopilot>(); }

    explicit Autopilot(Engine& engine) : engine_(engine) {}

    // Switching off lets go of everything the pilot holds; other sources keep theirs.
    void setEngaged(bool engaged);
    bool engaged() const { return engaged_; }

    // What the pilot flies toward now: in a fishing level the nearest fish of the level not caught yet;
    // in a flying level the nest while a fish is carried, else the nearest fish of the current level
    // whose model is still shown, else the course's next target; null when none.
    Entity* pickTarget() const;
    // The point it aims the eagle at on `target`: the middle of its collider, lifted clear of the
    // ground when the collider reaches higher.
    Vec3 aimPoint(Entity& target) const;

    // The command of the last frame it steered.
    const SteeringCommand& lastCommand() const { return command_; }

    void update() override;
    void sceneChanged() override;

  private:
    struct Flight;
    std::optional<Flight> readFlight();
    Flight readFreeFlight(const game::GameLogic& logic);
    void readEagle(Flight& flight, Entity* eagle) const;
    float gameSecondsPerFrame() const;
    // The free-flight challenge of the scene, looked up once per scene; null elsewhere.
    game::GameLogic* freeFlight() const;
    Entity* freeFlightTarget(const game::GameLogic& logic) const;
    std::optional<float> waterLevel() const;
    SteeringCommand steer(const Flight& flight, const std::optional<Vec3>& aim);
    // How hard the ground ahead asks to pull up: 0 for clear air, up to 1 just before it.
    float groundAhead(const Flight& flight, float targetDistance) const;
    std::optional<float> groundHeightBelow(const Vec3& point) const;
    void feed(const SteeringCommand& command);
    void release();

    Engine& engine_;
    bool engaged_ = false;
    bool sprinting_ = false;
    bool widening_ = false;  // flying on straight until the target lies outside the turning circle
    Ref<Entity> lastTarget_;
    SteeringCommand command_;
    std::optional<Vec3> lastCamera_;  // where the camera was at the last update, for the speed
    float measuredSpeed_ = 25;        // world units per second, when no flight controller says
    mutable bool freeFlightLooked_ = false;
    mutable Ref<game::GameLogic> freeFlight_;
    mutable std::optional<float> waterLevel_;  // the free flight's water surface, once looked up
};

}  // namespace eyrie::app
