// The devices feeding the input layer: SDL keyboard, mouse, game controllers and touch events turned
// into axes, buttons, keys, pointer buttons and fingers.
//
// Keyboard: arrows and WASD (by position, so other layouts steer the same) steer "Horizontal" (right
// +1, left -1) and "Vertical" (up +1, down -1); opposite keys held together cancel. Space holds
// "Sprint". Every key the layer knows by name is fed as that key (by its label), so menus navigate
// with the arrows and Return. Auto-repeat is ignored.
// Mouse: the position in pixels from the bottom-left; left, right and middle are pointer buttons 0, 1, 2.
// Gamepads: the left stick steers through a radial dead zone (stick up is "Vertical" +1); A holds
// "Sprint" and is "Return"; B and Back are "Escape"; the d-pad gives the keys "Up", "Down", "Left",
// "Right". Each pad is tracked on its own: a control reads held while any pad holds it, and an
// unplugged pad lets go of what it held.
// Touch: every finger is fed to the layer's touch list (the on-screen controls read it); the first
// finger down also acts as pointer 0 (source Touch), so UI buttons can be tapped.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/input.h"
#include "engine/window/loop_parts.h"

namespace eyrie {

class DeviceInput {
  public:
    static constexpr float kStickDeadZone = 0.2f;

    explicit DeviceInput(InputLayer& input);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Opens every game controller already plugged in (later ones arrive as events). Needs SDL's game
    // controller subsystem; does nothing without it.
    void openPresentGamepads();

    // Feeds one event. `window` is the size mouse coordinates are in, `drawable` the pixel size the
    // pointer is reported in. Events of other kinds are ignored.
    void handle(const SDL_Event& event, PixelSize window, PixelSize drawable);

    // Lets go of everything every device holds (the window lost focus).
    void releaseAll();

    // A key going down or up as the keyboard reports it (auto-repeat aside): the key's name, the
    // steering of arrows and WASD with its ramp, and Space's "Sprint". Key events come through here,
    // and so can an engine system that presses keys as a player would (an unattended pilot).
    void pressKey(SDL_Keycode key, SDL_Scancode scancode, bool down);

    // The layer's key name for an SDL key, or none for keys the layer does not know.
    static std::optional<std::string_view> keyName(SDL_Keycode key);
    // A stick's raw reading (-1..1 per axis) through the radial dead zone, rescaled so the edge of the
    // dead zone is 0 and full deflection 1.
    static Vec2 applyDeadZone(const Vec2& stick, float deadZone = kStickDeadZone);

    std::size_t gamepadCount() const { return pads_.size(); }

  private:
    // Controls a gamepad can hold; a control reads held while any pad holds it.
    enum PadControl {
        kPadSprint,
        kPadReturn,
        kPadEscape,
        kPadUp,
        kPadDown,
        kPadLeft,
        kPadRight,
        kPadControls
    };
    struct ControllerCloser {
        void operator()(SDL_GameController* controller) const;
    };
    struct Pad {
        std::unique_ptr<SDL_GameController, ControllerCloser> controller;  // null for events from tests
        Vec2 stick{0, 0};
        std::array<bool, 2> backOrB{};  // Escape is held while either button is
        std::array<bool, kPadControls> held{};
    };
    // The steering keys held: arrows and WASD.
    enum SteerKey { kSteerLeft, kSteerRight, kSteerUp, kSteerDown, kSteerKeys };

    void handleKey(const SDL_KeyboardEvent& key);
    void handleMouseButton(const SDL_MouseButtonEvent& button, PixelSize window, PixelSize drawable);
    void handleFinger(const SDL_TouchFingerEvent& finger, PixelSize drawable);
    void handlePadAdded(int deviceIndex);
    void handlePadButton(const SDL_ControllerButtonEvent& button);
    void handlePadAxis(const SDL_ControllerAxisEvent& axis);
    void feedSteering();
    void feedPads();
    void feedPointer(float x, float y, PixelSize window, PixelSize drawable);

    InputLayer& input_;
    // Two keys steer each way (arrow and letter), each held on its own.
    std::array<std::array<bool, 2>, kSteerKeys> steering_{};
    std::map<SDL_JoystickID, Pad> pads_;
    std::array<bool, kPadControls> padFed_{};
    Vec2 padStickFed_{0, 0};
    Vec2 padDpadFed_{0, 0};
    std::optional<std::int64_t> pointerFinger_;  // the finger acting as pointer 0
};

}  // namespace eyrie
