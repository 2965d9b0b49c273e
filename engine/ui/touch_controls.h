// The on-screen flight controls for touch screens: `TouchJoystick` steers with a knob dragged inside
// its base, `TouchButton` holds a named button ("Sprint") while pressed. Either is held by the finger
// (or pointer 0, so a mouse works too) that went down inside it, for as long as that finger stays down,
// wherever it moves.
//
// They read this frame's fingers and pointer in onFrame (after the UI laid out their rectangles) and
// feed the input layer as InputSource::OnScreen. Like every fed value, game code reads it from the
// next frame on: the controls answer one frame after the finger, the same delay a gamepad has. Doing
// it in onFrame keeps them working wherever the engine runs, a window or a headless scenario.
//
//   Joystick (UiRect, Image "joystick-base", TouchJoystick) ─ Knob (UiRect, Image "joystick-knob")
//   Sprint   (UiRect, Image, TouchButton{button = "Sprint"})
#pragma once

#include <cstdint>
#include <string>

#include "engine/core.h"
#include "engine/ui/canvas.h"

namespace eyrie {

// Which finger, or pointer 0, holds an on-screen control: claimed when it goes down inside the
// control's rectangle, let go when it lifts.
class TouchHold {
  public:
    struct Change {
        bool claimed = false;   // a finger or the pointer went down inside this frame
        bool released = false;  // the holder lifted this frame (possibly the one that just claimed)
    };

    Change update(const InputLayer& input, const Rect2D& area);
    void release() { holder_ = Holder::None; }
    bool held() const { return holder_ != Holder::None; }
    // Where the holder is, in screen pixels from the bottom-left, as of the last update.
    Vec2 position() const { return position_; }

  private:
    enum class Holder { None, Finger, Pointer };
    Change updateHeld(const InputLayer& input);

    Holder holder_ = Holder::None;
    std::int64_t finger_ = 0;
    Vec2 position_{0, 0};
};

// Steers "Horizontal" and "Vertical" by the knob's offset from the base's centre over the base's
// radius (half its shorter side), each -1..1 and the pair at most 1 long; back to 0 on release.
class TouchJoystick : public Component {
  public:
    // The knob's element, anchored at the base's centre; empty: the first child with a UiRect.
    Ref<UiRect> knob;

    bool held() const { return hold_.held(); }
    // The steering fed this frame (0, 0 when not held).
    Vec2 value() const { return value_; }

    void onFrame() override;
    void onDeactivate() override;

    static void reflect(Reflector<TouchJoystick>& r);

  private:
    UiRect* knobRect() const;
    void steer(const Vec2& value);
    void placeKnob(const Vec2& screenOffset);

    TouchHold hold_;
    Vec2 value_{0, 0};
    Vec2 knobRest_{0, 0};
    bool knobRestKnown_ = false;
};

// Holds `button` while a finger or pointer 0 that went down inside the element's rectangle stays down.
// It is lit while `button` is held by anyone (this control, Space, a pad's A): the Image on its own
// entity takes `litColour` and the element `litScale`, so the player sees the key do what the finger
// does. Unlit, the Image has its own colour back (the one it had when the control went live or last
// changed from outside) and the scale is 1 again.
class TouchButton : public Component {
  public:
    std::string button = "Sprint";
    Color litColour{1, 1, 1, 1};
    float litScale = 1;

    bool held() const { return hold_.held(); }
    bool lit() const { return lit_; }

    void onFrame() override;
    void onDeactivate() override;

    static void reflect(Reflector<TouchButton>& r);

  private:
    void showLit(bool lit);

    TouchHold hold_;
    std::string fed_;  // the name fed as held, so a rename while held still releases it
    bool lit_ = false;
    Color restColour_{1, 1, 1, 1};  // the Image's own colour, put back when unlit
};

// While its object is active, keyboard and gamepad presses of `button` also press pointer button
// `pointer`: a scene whose game reads a press anywhere on the screen (the free flight's boost) is then
// played the same with Space, pad A, a mouse click or a tap. See InputLayer::mirrorButtonToPointer.
class ButtonAsPointer : public Component {
  public:
    std::string button = "Sprint";
    std::int32_t pointer = 0;

    void onActivate() override;
    void onDeactivate() override;

    static void reflect(Reflector<ButtonAsPointer>& r);
};

}  // namespace eyrie
