// The UI's controls: a `Button` raises its onClick when pressed (pointer, keyboard or gamepad through
// the UiSystem, or a scenario's click), and a `Slider` holds a value kept inside its range.
//
//   slider.setValue(112);          // with range 0..100: value() reads 100
//   button.onClick.addListener([] { ... });
#pragma once

#include "engine/ui/graphics.h"
#include "engine/ui/ui_component.h"

namespace eyrie {

// How a button looks right now, for the renderer's tint.
enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button : public UiComponent {
  public:
    Button() : UiComponent(UiPart::Button) {}

    bool interactable = true;
    Event onClick;
    // Multiplied into the colour of the graphics on the button's own entity.
    Color normalColour{1, 1, 1, 1};
    Color highlightedColour{0.96f, 0.96f, 0.96f, 1};
    Color pressedColour{0.78f, 0.78f, 0.78f, 1};
    Color disabledColour{0.78f, 0.78f, 0.78f, 0.5f};
    // A key that also presses the button ("Escape"): its press goes to the top-most reachable button
    // naming that key, so a dialog's button wins over the screen beneath it. Empty: none.
    std::string shortcut;
    // Whether keyboard and gamepad focus may rest on it. A button reached by its shortcut alone (a
    // flight's pause button, whose screen steers with the arrow keys) sets it false.
    bool focusable = true;
    // When a dialog or panel opens with this button on it, focus goes to it first (its main choice);
    // otherwise to the dialog's top-most, then left-most button.
    bool firstFocus = false;

    // Its own flag and every enclosing UiGroup's.
    bool isInteractable() const;
    // Raises onClick when the button is active, enabled and interactable; returns whether it did.
    bool press();
    Color colourFor(ButtonState state) const;

    static void reflect(Reflector<Button>& r);
};

// A screen whose buttons the Up and Down keys step through in reading order (top to bottom, then left
// to right, wrapping), while Left and Right move no focus there and stay free for the screen's own use
// (shortcuts such as browsing a showcase). It governs the buttons of its subtree up to any overlay
// below it: a dialog shown over the screen navigates as usual.
class ListFocus : public Component {
  public:
    static void reflect(Reflector<ListFocus>& r);
};

// A value inside [minValue, maxValue], rounded when wholeNumbers. Every write goes through the clamp,
// so a read returns what the slider holds. In content, list minValue and maxValue before value: fields
// are applied in file order and value is clamped to the range set so far.
class Slider : public Component {
  public:
    Event onValueChanged;  // raised when a write changes the value (not while content is being loaded)
    Ref<Image> fillImage;  // optional: its fillAmount follows normalizedValue()

    float value() const { return value_; }
    void setValue(float value);  // NaN is ignored
    float minValue() const { return min_; }
    void setMinValue(float min);  // re-clamps the value
    float maxValue() const { return max_; }
    void setMaxValue(float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float normalizedValue() const;

    void onActivate() override;

    static void reflect(Reflector<Slider>& r);

  private:
    float clamped(float raw) const;
    void store(float raw);
    void updateFill() const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
};

}  // namespace eyrie
