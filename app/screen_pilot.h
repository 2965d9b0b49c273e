// The screen pilot behind `eyrie --pilot screen`: an unattended player with a player's limits, to
// measure whether the game can be flown by hand. It knows only what a frame shows (ScreenView: the
// drawables where they are drawn, the HUD's words and named markers, the horizon and the ground in
// view), never a world position or a component's state; it acts on what was shown 0.25 s ago; it aims
// with a little seeded noise; and it presses keys only (the arrows and Space) through the keyboard's
// own path (DeviceInput::pressKey), so the keyboard's ramp and Space's boost apply as for a player.
//
//   ScreenPilot::install(engine).setEngaged(true);   // from then on it looks and presses every frame
//
// Its way of flying: the next target is what the HUD marks ("TargetMarker", with "behind you" when it
// is behind), else what it recognises by look (the nest's marker while carrying, a fish, a ring, a
// feather), else the way the guide arrow points; it steers that point toward where the eagle heads
// ("FlightPathMarker" when drawn, else where the eagle is drawn: a player's guess); with nothing to go
// for it flies a wide search turn; it pulls up when the ground fills the lower view and holds Space
// while the target is far and straight ahead. It presses no UI button.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/screen_view.h"
#include "engine/core.h"
#include "engine/render/render_frame.h"

namespace eyrie {
class DeviceInput;
}

namespace eyrie::app {

// The keys the pilot holds.
struct PilotKeys {
    bool left = false, right = false, up = false, down = false, space = false;
    bool operator==(const PilotKeys&) const = default;
};

// What the pilot made of the frame it acted on.
struct PilotAim {
    enum class Goal { None, Marked, Seen, Arrow, Behind };
    Goal goal = Goal::None;
    std::string what;    // the look it went for ("ring-gold", "TargetMarker", "guide-arrow")
    Vec2 target{0, 0};   // on screen
    Vec2 heading{0, 0};  // where it takes the eagle to be heading, on screen
    float distance = 0;  // as judged (depth, or the marker's metres); 0: unknown
    bool pullingUp = false;
};

class ScreenPilot final : public EngineSystem {
  public:
    static constexpr double kReactionSeconds = 0.25;  // what it acts on was shown this long ago

    // Installs the pilot in a run (switched off); a later call returns the one installed.
    static ScreenPilot& install(Engine& engine);
    static ScreenPilot* of(Engine& engine) { return engine.system<ScreenPilot>(); }

    explicit ScreenPilot(Engine& engine);
    ~ScreenPilot() override;

    // Switching off lets go of every key it holds.
    void setEngaged(bool engaged);
    bool engaged() const { return engaged_; }

    const PilotKeys& keys() const { return keys_; }
    const PilotAim& aim() const { return aim_; }
    // The last frame it looked at (the newest), and the one it acted on (null until one is old enough).
    const ScreenView& lastSeen() const;
    const ScreenView* actedOn() const { return actedOn_; }

    void update() override;
    void sceneChanged() override;

  private:
    // One axis of steering pressed as a player does with a late view: a press as long as the error
    // asks, then hands off until that press shows on the screen.
    struct Pulse {
        int direction = 0;   // +1 right or up, -1 left or down, 0 none
        double until = 0;    // pressed until
        double settled = 0;  // what it did shows from then on
    };

    void look();
    PilotAim perceive(const ScreenView& view) const;
    PilotKeys decide(const ScreenView& view, PilotAim& aim);
    // The direction an axis is pressed this frame for an error of `degrees` (positive: right or up),
    // turning at about `rate` degrees a second at full deflection.
    int steer(Pulse& pulse, float degrees, float rate, double now) const;
    void press(const PilotKeys& keys);

    Engine& engine_;
    bool engaged_ = false;
    std::unique_ptr<DeviceInput> keyboard_;
    RenderFrame gathered_;
    std::vector<ScreenView> seen_;  // a ring of the last frames shown
    std::size_t newest_ = 0;
    std::size_t count_ = 0;
    const ScreenView* actedOn_ = nullptr;
    PilotKeys keys_;
    PilotAim aim_;
    Pulse yaw_, pitch_;
    // Seeded aiming noise, drawn afresh every so often.
    std::mt19937 noise_;
    Vec2 aimNoise_{0, 0};
    double noiseUntil_ = -1;
    // Hysteresis of the held keys and the search turn's rhythm.
    bool sprinting_ = false;
    double searchStarted_ = -1;
    double behindSince_ = -1;
};

}  // namespace eyrie::app
