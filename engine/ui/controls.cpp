/*
 * Carries out what buttons and sliders do when used or written to. A button press passes one gate,
 * the active state plus the button's and its groups' flags, before listeners hear of it. Slider
 * writes, whether of the value, a bound or the rounding flag, end in one store step that clamps,
 * skips a result equal to the held value, refreshes the fill image and then raises the change
 * event.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace eyrie {

// ---------------------------------------------------------------- Button

bool Button::isInteractable() const {
    return interactable && UiGroup::groupsAllowInteraction(entity());
}

bool Button::press() {
    if (!isActiveAndEnabled() || !isInteractable())
        return false;
    onClick.raise();
    return true;
}

Color Button::colourFor(ButtonState state) const {
    switch (state) {
        case ButtonState::Highlighted:
            return highlightedColour;
        case ButtonState::Pressed:
            return pressedColour;
        case ButtonState::Disabled:
            return disabledColour;
        case ButtonState::Normal:
            // Leaves the switch so that the return below also covers a value outside the enum.
            break;
    }
    return normalColour;
}

void ListFocus::reflect(Reflector<ListFocus>&) {}

void Button::reflect(Reflector<Button>& r) {
    r.field("interactable", &Button::interactable);
    r.field("onClick", &Button::onClick);
    r.field("normalColour", &Button::normalColour);
    r.field("highlightedColour", &Button::highlightedColour);
    r.field("pressedColour", &Button::pressedColour);
    r.field("disabledColour", &Button::disabledColour);
    r.field("shortcut", &Button::shortcut);
    r.field("focusable", &Button::focusable);
    r.field("firstFocus", &Button::firstFocus);
}

// ---------------------------------------------------------------- Slider

float Slider::clamped(float raw) const {
    // Bounds may be reversed for a while, and std::clamp needs them ordered. With the default
    // maximum of 1, setting the minimum to 5 first gives the range 1..5; a later maximum of 10
    // makes it 5..10.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    float v = std::clamp(raw, lo, hi);
    // In a range of 0.2 to 0.8, 0.6 rounds to 1 and the second clamp brings it back to 0.8.
    if (wholeNumbers_)
        v = std::clamp(std::round(v), lo, hi);  // a range narrower than 1 may hold no whole number
    return v;
}

void Slider::store(float raw) {
    const float v = clamped(raw);
    if (v == value_)
        return;
    // Stored before the event is raised, so a listener reading the slider sees the new value, and
    // one writing the same value back stops at the test above.
    value_ = v;
    updateFill();
    // While content is still being built the event's calls are not resolved yet; it fires in play only.
    if (entity().live())
        onValueChanged.raise();
}

void Slider::setValue(float value) {
    if (!std::isnan(value))
        store(value);
}

void Slider::setMinValue(float min) {
    if (std::isnan(min))
        return;
    min_ = min;
    store(value_);
    // Needed even when the value stays put, because store() then returns early: 5 in 0..10 fills
    // half, but after the maximum becomes 20 it fills a quarter.
    updateFill();
}

void Slider::setMaxValue(float max) {
    if (std::isnan(max))
        return;
    max_ = max;
    store(value_);
    updateFill();
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    store(value_);
}

float Slider::normalizedValue() const {
    const float span = max_ - min_;
    // Reversed bounds still work, as both signs flip: minimum 10, maximum 0 and value 4 give -6 /
    // -10 = 0.6.
    return span == 0 ? 0.f : clamp01((value_ - min_) / span);
}

void Slider::updateFill() const {
    if (Image* fill = fillImage.get())
        fill->setFillAmount(normalizedValue());
}

void Slider::onActivate() {
    // Values written before fillImage was set had no image to update, so the fill is brought level
    // here.
    updateFill();
}

void Slider::reflect(Reflector<Slider>& r) {
    r.property<float>(
        "minValue", [](const Slider& s) { return s.minValue(); },
        [](Slider& s, float v) { s.setMinValue(v); });
    r.property<float>(
        "maxValue", [](const Slider& s) { return s.maxValue(); },
        [](Slider& s, float v) { s.setMaxValue(v); });
    r.property<bool>(
        "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
        [](Slider& s, bool v) { s.setWholeNumbers(v); });
    r.property<float>(
        "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.setValue(v); });
    r.field("onValueChanged", &Slider::onValueChanged);
    r.field("fillImage", &Slider::fillImage);
}

}  // namespace eyrie
