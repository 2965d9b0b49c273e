/*
 * Turns fingers and the pointer on screen into axis and button input. On each frame, once laid
 * out, a joystick or button passes its screen rectangle to its hold, which remembers who claimed
 * it and reports claims and releases. The control feeds the result to the input layer as an
 * on-screen source and updates its own look. Whatever was fed stays in force until the control
 * feeds its end, so deactivation must also send the zero or the release. A separate component
 * mirrors a named button to a pointer while it is active.
 */
#include "engine/ui/touch_controls.h"

#include "engine/ui/graphics.h"

#include <algorithm>
#include <cmath>

namespace eyrie {

namespace {

constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";

Vec2 toVec(PointerPosition p) {
    return {p.x, p.y};
}

const TouchPoint* findTouch(const InputLayer& input, std::int64_t id) {
    for (const TouchPoint& t : input.touches()) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

// The element's rectangle on the screen, or none while it has not been laid out.
const UiRect* laidOutRect(const Entity& entity) {
    const UiRect* rect = entity.get<UiRect>();
    return rect && rect->laidOut() ? rect : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the hold

TouchHold::Change TouchHold::update(const InputLayer& input, const Rect2D& area) {
    // Once claimed, the area no longer matters: a finger may slide outside the control and keep
    // hold of it until it lifts.
    if (held())
        return updateHeld(input);
    Change change;
    // Fingers first: the first finger also drives pointer 0, and is then claimed as the finger.
    for (const TouchPoint& t : input.touches()) {
        // Only a touch that starts inside can claim, so a finger dragged in from elsewhere does
        // not take the control.
        if (t.began && area.contains(toVec(t.position))) {
            holder_ = Holder::Finger;
            finger_ = t.id;
            position_ = toVec(t.position);
            change.claimed = true;
            change.released = t.ended;  // a tap between two frames still counts as one press
            break;
        }
    }
    const Vec2 pointer = toVec(input.pointerPosition());
    // Covers a press with no matching touch, such as a mouse click.
    if (!change.claimed && input.getPointerDown(0) && area.contains(pointer)) {
        holder_ = Holder::Pointer;
        position_ = pointer;
        change.claimed = true;
        change.released = input.getPointerUp(0);
    }
    // For a press that began and ended within one frame both flags are set while held() is already
    // false, so callers must look at the flags and not at held() alone.
    if (change.released)
        holder_ = Holder::None;
    return change;
}

TouchHold::Change TouchHold::updateHeld(const InputLayer& input) {
    bool lifted = false;
    if (holder_ == Holder::Finger) {
        const TouchPoint* t = findTouch(input, finger_);
        // A finger missing from the list counts as lifted; otherwise the control would stay held
        // by a touch that no longer exists.
        lifted = !t || t->ended;
        if (t)
            position_ = toVec(t->position);
    } else {
        position_ = toVec(input.pointerPosition());
        // Either sign ends the hold: the pointer is no longer down, or it came up during this
        // frame.
        lifted = !input.getPointer(0) || input.getPointerUp(0);
    }
    if (lifted)
        holder_ = Holder::None;
    return {.claimed = false, .released = lifted};
}

// ---------------------------------------------------------------- joystick

UiRect* TouchJoystick::knobRect() const {
    if (UiRect* k = knob.get())
        return k;
    // With no knob assigned, the first direct child that has a rectangle serves as one.
    for (const auto& child : entity().children()) {
        if (UiRect* r = child->get<UiRect>())
            return r;
    }
    return nullptr;
}

void TouchJoystick::onFrame() {
    const UiRect* base = laidOutRect(entity());
    if (!base)
        return;
    const Rect2D area = base->screenRect();
    const TouchHold::Change change = hold_.update(engine().input(), area);
    if (change.claimed && !knobRestKnown_) {
        // The knob rests where it was placed until the first touch (it may be added after this).
        if (const UiRect* k = knobRect()) {
            knobRest_ = k->anchoredPosition;
            knobRestKnown_ = true;
        }
    }
    if (!hold_.held()) {
        // The axes are zeroed once, on release. An idle joystick feeds nothing, so it does not
        // keep writing zeros over them.
        if (change.released)
            steer({0, 0});
        return;
    }
    // The shorter side sets the reach, so the knob's centre stays within the base. In a 200 by 160
    // area the radius is 80; a finger 160 to the right is scaled by 80 / 160 to (80, 0) and steers
    // (1, 0).
    const float radius = 0.5f * std::min(area.size.x, area.size.y);
    Vec2 offset = hold_.position() - area.centre();
    const float length = glm::length(offset);
    if (length > radius)
        offset *= radius / length;
    placeKnob(offset);
    // A rectangle with no extent has radius 0 and steers nothing instead of dividing by it.
    steer(radius > 0 ? offset / radius : Vec2{0, 0});
}

void TouchJoystick::onDeactivate() {
    // Skipped when idle, so that deactivating an untouched joystick leaves the axes alone.
    if (hold_.held() || value_ != Vec2{0, 0}) {
        hold_.release();
        steer({0, 0});
    }
}

void TouchJoystick::steer(const Vec2& value) {
    value_ = value;
    engine().input().feedAxis(kHorizontal, value.x, InputSource::OnScreen);
    engine().input().feedAxis(kVertical, value.y, InputSource::OnScreen);
    // Zero also sends the knob back to rest, which is why release and deactivation need no
    // placement of their own.
    if (value == Vec2{0, 0})
        placeKnob({0, 0});
}

void TouchJoystick::placeKnob(const Vec2& screenOffset) {
    UiRect* k = knobRect();
    const UiRect* base = entity().get<UiRect>();
    // Until the first claim records the resting place there is nothing to offset from, so the knob
    // is left where it is.
    if (!k || !base || !knobRestKnown_)
        return;
    // The knob lives in the base's local units; the base's screen size over its local size converts.
    const Vec2 local = base->rect().size;
    const Vec2 screen = base->screenRect().size;
    // Screen pixels per local unit on each axis. A base 200 units wide shown 100 pixels wide gives
    // 0.5, so a 40 pixel drag moves the knob 80 units. An axis without local size uses 1.
    const Vec2 perUnit{local.x > 0 ? screen.x / local.x : 1, local.y > 0 ? screen.y / local.y : 1};
    k->anchoredPosition = knobRest_ + screenOffset / perUnit;
}

void TouchJoystick::reflect(Reflector<TouchJoystick>& r) {
    r.field("knob", &TouchJoystick::knob);
    r.property<bool>(
        "held", [](const TouchJoystick& j) { return j.held(); }, nullptr);
}

// ---------------------------------------------------------------- button

void TouchButton::onFrame() {
    const UiRect* rect = laidOutRect(entity());
    if (!rect)
        return;
    const TouchHold::Change change = hold_.update(engine().input(), rect->screenRect());
    if (change.claimed) {
        // The name is copied at the press, so the release below goes to the same button even if
        // the field changes during the hold.
        fed_ = button;
        engine().input().feedButton(fed_, true, InputSource::OnScreen);
    }
    // Tested after the claim and not as its alternative, so a tap within one frame feeds the press
    // and then the release.
    if (change.released && !fed_.empty()) {
        engine().input().feedButton(fed_, false, InputSource::OnScreen);
        fed_.clear();
    }
    // Lit by its own finger at once, and by any other source holding the button (the keyboard's
    // Space, a pad's A) as the frame reads it.
    showLit(hold_.held() || engine().input().getButton(button));
}

void TouchButton::showLit(bool lit) {
    Image* image = entity().get<Image>();
    if (lit == lit_) {
        // Content or a scenario that recolours the image while unlit sets the colour to come back to.
        if (!lit && image)
            restColour_ = image->colour;
        return;
    }
    lit_ = lit;
    if (image) {
        // Taken just before the image is tinted, so a colour changed since the last frame is the
        // one restored.
        if (lit)
            restColour_ = image->colour;
        image->colour = lit ? litColour : restColour_;
    }
    const float scale = lit ? litScale : 1;
    // Replaces the local scale outright: going unlit sets it to 1, not to a scale the element had
    // before.
    transform().setLocalScale(Vec3(scale, scale, 1));
}

void TouchButton::onDeactivate() {
    hold_.release();
    // A name still stored means a press was fed without its release; sending it here keeps the
    // button from staying down.
    if (!fed_.empty()) {
        engine().input().feedButton(fed_, false, InputSource::OnScreen);
        fed_.clear();
    }
    showLit(false);
}

void TouchButton::reflect(Reflector<TouchButton>& r) {
    r.field("button", &TouchButton::button);
    r.field("litColour", &TouchButton::litColour);
    r.field("litScale", &TouchButton::litScale);
    r.property<bool>(
        "lit", [](const TouchButton& b) { return b.lit(); }, nullptr);
    r.property<bool>(
        "held", [](const TouchButton& b) { return b.held(); }, nullptr);
}

void ButtonAsPointer::onActivate() {
    engine().input().mirrorButtonToPointer(button, pointer);
}

void ButtonAsPointer::onDeactivate() {
    // Ends the mirror only while it still names this button, so one set up since for another
    // button survives.
    if (engine().input().mirroredButton() == button)
        engine().input().mirrorButtonToPointer("");
}

void ButtonAsPointer::reflect(Reflector<ButtonAsPointer>& r) {
    r.field("button", &ButtonAsPointer::button);
    r.field("pointer", &ButtonAsPointer::pointer);
}

}  // namespace eyrie
