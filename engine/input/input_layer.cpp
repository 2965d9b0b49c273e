/*
 * Turns input fed at arbitrary moments into one steady state per frame. Feeds write to pending
 * data: source bits and edges for buttons, keys and pointer buttons, per-source shares and targets
 * for axes, and fed lists for pointer and touches. InputLayer::beginFrame then publishes that
 * data, and the readers look at the published part, so a feed shows from the next beginFrame on.
 * Sources share a control without overwriting each other, because each has its own bit in a
 * digital control and its own slot in an axis.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input.h"

namespace eyrie {
namespace {

// Key indices: letters, then digits, then function keys, then the named keys, in the order of this table.
constexpr std::array<std::string_view, 57> kKeyNames = {
    "A",      "B",      "C",     "D",   "E",         "F",  "G",    "H",    "I",     "J",   "K",   "L",
    "M",      "N",      "O",     "P",   "Q",         "R",  "S",    "T",    "U",     "V",   "W",   "X",
    "Y",      "Z",      "0",     "1",   "2",         "3",  "4",    "5",    "6",     "7",   "8",   "9",
    "F1",     "F2",     "F3",    "F4",  "F5",        "F6", "F7",   "F8",   "F9",    "F10", "F11", "F12",
    "Escape", "Return", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right",
};
// These offsets must follow the layout of kKeyNames: 26 letters at 0 to 25, ten digits at 26 to
// 35, twelve function keys at 36 to 47, then the named keys. keyIndex computes indices from them,
// so reordering the table means changing them too.
constexpr std::size_t kFirstDigit = 26;
constexpr std::size_t kFirstFunctionKey = 36;
constexpr std::size_t kFirstNamedKey = 48;
constexpr int kFunctionKeyCount = 12;

// The masks are eight bits wide, which covers the seven sources; a ninth would be cut off by the
// cast.
std::uint8_t sourceBit(InputSource source) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(source));
}

float clampAxis(float value) {
    // NaN has to be caught first, since std::clamp compares it false both ways and would pass it
    // through.
    if (std::isnan(value)) {
        return 0;  // a broken reading must not steer
    }
    return std::clamp(value, -1.0f, 1.0f);
}

// With the default rise of 0.2 s, a tap from centre reaches about (1/60) / 0.2 = 0.083.
constexpr float kTapSeconds = 1.0f / 60;

// One source's share of an axis moved toward `target` for `elapsed` seconds: away from centre at
// the rise rate, toward (and through) centre at the return rate.
float easeToward(float value, float target, float elapsed, const AxisRamp& ramp) {
    auto rate = [](float seconds) {
        return seconds > 0 ? 1 / seconds : std::numeric_limits<float>::infinity();
    };
    // A target of 0 counts as reversing too, so letting go uses the return rate.
    const bool reversing = value != 0 && (target == 0 || (target > 0) != (value > 0));
    if (reversing) {
        const float step = rate(ramp.returnSeconds) * elapsed;
        if (std::abs(value) > step)
            return value > 0 ? value - step : value + step;
        // Centre reached within this frame: the rest of the frame rises toward the target.
        const float used = std::isinf(step) ? 0 : std::abs(value) / rate(ramp.returnSeconds);
        // Starting from 0 cannot reverse again, so this recurses once at most. With default ramps,
        // 0.1 toward -1 over 1/60 s spends 0.1 / 12.5 = 0.008 s reaching centre, and the remaining
        // 0.0087 s at 5 per second gives about -0.043.
        return easeToward(0, target, elapsed - used, ramp);
    }
    // From here value is 0 or on the target's side, so comparing magnitudes tells which rate
    // applies.
    const bool shrinking = std::abs(target) < std::abs(value);
    const float step = rate(shrinking ? ramp.returnSeconds : ramp.riseSeconds) * elapsed;
    // Landing on the target when it is within one step prevents overshoot and jitter around it.
    if (std::abs(target - value) <= step)
        return target;
    return target > value ? value + step : value - step;
}

}  // namespace

// Edges come from the combined hold, not from one source. If the keyboard holds a control and the
// gamepad presses it as well, no second press is recorded, and the release is recorded when the
// last of them lets go.
void InputLayer::DigitalControl::feed(InputSource source, bool down) {
    const bool wasHeld = heldBy != 0;
    if (down) {
        heldBy |= sourceBit(source);
    } else {
        heldBy &= static_cast<std::uint8_t>(~sourceBit(source));
    }
    const bool isHeld = heldBy != 0;
    pressedSinceFrame |= !wasHeld && isHeld;
    releasedSinceFrame |= wasHeld && !isHeld;
}

void InputLayer::DigitalControl::beginFrame() {
    // A press released before the frame still reads held for this one frame, so a tap is never lost.
    frame = {.held = heldBy != 0 || pressedSinceFrame, .down = pressedSinceFrame, .up = releasedSinceFrame};
    // Clearing the edges makes down and up last a single frame. After a press and release between
    // two frames, held, down and up are all true once and all false in the next frame.
    pressedSinceFrame = false;
    releasedSinceFrame = false;
}

void InputLayer::AxisControl::beginFrame(float elapsed, const AxisRamp& ramp) {
    for (std::size_t s = 0; s < kInputSourceCount; ++s) {
        // Shares fed through feedAxis are already at their final value and are not eased.
        if ((easedBy & (1u << s)) == 0)
            continue;
        float left = elapsed;
        if (tapped[s] != 0) {
            // A tap between two frames eases as if held for this frame (at most a 60 Hz frame's time,
            // so a long stalled frame does not turn it into a full deflection), then lets go.
            const float held = std::min(elapsed, kTapSeconds);
            bySource[s] = easeToward(bySource[s], tapped[s], held, ramp);
            // In a frame of 1/60 s or less nothing is left over, so the return toward the target
            // starts with the next frame.
            left -= held;
            tapped[s] = 0;
        }
        bySource[s] = easeToward(bySource[s], target[s], left, ramp);
    }
    // The game turns by the axis per frame: a frame shorter than the reference reads a digital share
    // by its part of the reference, so a key turns as much per second at any frame rate.
    // (A frame within rounding of the reference reads exactly as fed.)
    const bool shorter = elapsed > 0 && elapsed < ramp.referenceFrameSeconds * (1 - 1e-4f);
    // At 144 Hz with the default reference this is about 0.0069 / 0.0167 = 0.42. The weight
    // affects the value read, while bySource keeps the unscaled share for further easing. A
    // reference of 0 or less makes `shorter` false, so it is not divided by.
    const float weight = shorter ? elapsed / ramp.referenceFrameSeconds : 1.0f;
    value = 0;
    for (std::size_t s = 0; s < kInputSourceCount; ++s) {
        const float fed = (easedBy & (1u << s)) != 0 ? bySource[s] * weight : bySource[s];
        // The strict comparison leaves a tie with the earlier source, and magnitudes are compared
        // after weighting.
        if (std::abs(fed) > std::abs(value)) {
            value = fed;
        }
    }
}

InputLayer::AxisControl& InputLayer::axisControl(std::string_view axis) {
    auto it = axes_.find(axis);
    if (it == axes_.end()) {
        // The map is searched by string_view, so a std::string is built just for the first feed of
        // a name.
        it = axes_.try_emplace(std::string(axis)).first;
    }
    return it->second;
}

void InputLayer::feedAxis(std::string_view axis, float value, InputSource source) {
    AxisControl& control = axisControl(axis);
    const auto s = static_cast<std::size_t>(source);
    // Setting the target along with the share keeps both in step if this source later switches to
    // feedAxisTarget.
    control.bySource[s] = control.target[s] = clampAxis(value);
    control.tapped[s] = 0;
    control.easedBy &= static_cast<std::uint8_t>(~sourceBit(source));
}

void InputLayer::feedAxisTarget(std::string_view axis, float target, InputSource source) {
    AxisControl& control = axisControl(axis);
    const auto s = static_cast<std::size_t>(source);
    // Read before the overwrite below, because a tap is recognised by a nonzero target changing to
    // zero.
    const float previous = control.target[s];
    control.target[s] = clampAxis(target);
    // Let go of a direction that has not moved the axis yet: keep it for the next frame's easing.
    if (previous != 0 && control.target[s] == 0 && control.bySource[s] == 0)
        control.tapped[s] = previous;
    control.easedBy |= sourceBit(source);
}

void InputLayer::feedButton(std::string_view button, bool down, InputSource source) {
    auto it = buttons_.find(button);
    if (it == buttons_.end()) {
        if (!down) {
            return;  // releasing a button nobody ever pressed changes nothing
        }
        it = buttons_.try_emplace(std::string(button)).first;
    }
    it->second.feed(source, down);
    // The pointer button is fed under the same source, so releaseAll for that source lets go of
    // both.
    if (!mirroredButton_.empty() && button == mirroredButton_ &&
        (source == InputSource::Keyboard || source == InputSource::Gamepad)) {
        feedPointerButton(mirroredPointer_, down, source);
    }
}

void InputLayer::mirrorButtonToPointer(std::string_view button, int pointer) {
    // The old pointer button must be released before the fields change, as later releases of the
    // old name no longer reach it.
    if (!mirroredButton_.empty() && mirroredButton_ != button) {
        feedPointerButton(mirroredPointer_, false, InputSource::Keyboard);
        feedPointerButton(mirroredPointer_, false, InputSource::Gamepad);
    }
    mirroredButton_ = std::string(button);
    mirroredPointer_ = pointer;
}

void InputLayer::feedKey(std::string_view key, bool down, InputSource source) {
    if (auto index = keyIndex(key)) {
        keys_[*index].feed(source, down);
    }
}

void InputLayer::feedPointerButton(int button, bool down, InputSource source) {
    if (button >= 0 && button < kPointerButtonCount) {
        pointerButtons_[static_cast<std::size_t>(button)].feed(source, down);
    }
}

void InputLayer::feedPointerPosition(float x, float y) {
    fedPointer_ = {x, y};
}

void InputLayer::feedTouch(std::int64_t id, float x, float y, bool down) {
    // Ended entries are skipped, so an id reused before the next frame starts a new entry and the
    // lifted finger is still reported.
    auto it = std::find_if(fedTouches_.begin(), fedTouches_.end(),
                           [id](const TouchPoint& t) { return t.id == id && !t.ended; });
    if (it == fedTouches_.end()) {
        if (!down) {
            return;  // lifting a finger that was never down changes nothing
        }
        fedTouches_.push_back({.id = id, .position = {x, y}, .began = true, .ended = false});
        return;
    }
    it->position = {x, y};
    it->ended = !down;
}

void InputLayer::releaseAll(InputSource source) {
    for (auto& [name, axis] : axes_) {
        const auto s = static_cast<std::size_t>(source);
        // The value already published stays readable until the next beginFrame.
        axis.bySource[s] = axis.target[s] = axis.tapped[s] = 0;
    }
    for (auto& [name, button] : buttons_) {
        button.feed(source, false);
    }
    for (auto& key : keys_) {
        key.feed(source, false);
    }
    for (auto& button : pointerButtons_) {
        button.feed(source, false);
    }
    if (source == InputSource::Touch) {
        for (auto& touch : fedTouches_) {
            touch.ended = true;
        }
    }
}

bool InputLayer::isKnownKey(std::string_view key) {
    return keyIndex(key).has_value();
}

std::span<const std::string_view> InputLayer::keyNames() {
    // keyIndex returns positions in kKeyNames that are used to index keys_, so both must have the
    // same size.
    static_assert(kKeyNames.size() == kKeyCount);
    return kKeyNames;
}

namespace {
constexpr std::array<std::string_view, 2> kAxisNames{"Horizontal", "Vertical"};
constexpr std::array<std::string_view, 1> kButtonNames{"Sprint"};
}  // namespace

bool InputLayer::isKnownAxis(std::string_view axis) {
    return std::find(kAxisNames.begin(), kAxisNames.end(), axis) != kAxisNames.end();
}

std::span<const std::string_view> InputLayer::axisNames() {
    return kAxisNames;
}

bool InputLayer::isKnownButton(std::string_view button) {
    return std::find(kButtonNames.begin(), kButtonNames.end(), button) != kButtonNames.end();
}

std::span<const std::string_view> InputLayer::buttonNames() {
    return kButtonNames;
}

// Computes the index for letters, digits and function keys and searches the table just for the
// rest. Matching is case-sensitive. "7" gives 26 + 7 = 33 and "F10" gives 36 + 9 = 45; "F13" is
// rejected, and "F0" or "F05" falls through to the search and finds nothing.
std::optional<std::size_t> InputLayer::keyIndex(std::string_view key) {
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'A' && c <= 'Z') {
            return static_cast<std::size_t>(c - 'A');
        }
        if (c >= '0' && c <= '9') {
            return kFirstDigit + static_cast<std::size_t>(c - '0');
        }
        return std::nullopt;
    }
    if ((key.size() == 2 || key.size() == 3) && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        int number = key[1] - '0';
        if (key.size() == 3) {
            if (number != 1 || key[2] < '0' || key[2] > '9') {
                return std::nullopt;
            }
            number = 10 + (key[2] - '0');
        }
        if (number > kFunctionKeyCount) {
            return std::nullopt;
        }
        return kFirstFunctionKey + static_cast<std::size_t>(number - 1);
    }
    for (std::size_t i = kFirstNamedKey; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == key) {
            return i;
        }
    }
    return std::nullopt;
}

void InputLayer::beginFrame(double elapsedSeconds) {
    // A negative time counts as zero, so ramps cannot run backwards.
    const float elapsed = std::max(0.0f, static_cast<float>(elapsedSeconds));
    for (auto& [name, axis] : axes_) {
        axis.beginFrame(elapsed, ramp_);
    }
    for (auto& [name, button] : buttons_) {
        button.beginFrame();
    }
    for (auto& key : keys_) {
        key.beginFrame();
    }
    for (auto& button : pointerButtons_) {
        button.beginFrame();
    }
    pointer_ = fedPointer_;
    // The copy comes before the cleanup, so game code sees each ended finger and each began flag
    // for one frame.
    touches_.assign(fedTouches_.begin(), fedTouches_.end());
    std::erase_if(fedTouches_, [](const TouchPoint& t) { return t.ended; });
    for (auto& touch : fedTouches_) {
        touch.began = false;
    }
}

float InputLayer::getAxis(std::string_view axis) const {
    auto it = axes_.find(axis);
    if (it == axes_.end()) {
        return 0;
    }
    const float value = it->second.value;
    // Inversion is applied on reading, so changing the setting takes effect at once and leaves the
    // stored value alone.
    return invertVertical_ && axis == "Vertical" ? -value : value;
}

// Static storage lets the lookups below return a reference even when there is no control.
const InputLayer::FrameState InputLayer::kReleased{};

const InputLayer::FrameState& InputLayer::buttonState(std::string_view button) const {
    auto it = buttons_.find(button);
    return it == buttons_.end() ? kReleased : it->second.frame;
}

const InputLayer::FrameState& InputLayer::keyState(std::string_view key) const {
    auto index = keyIndex(key);
    return index ? keys_[*index].frame : kReleased;
}

const InputLayer::FrameState& InputLayer::pointerState(int button) const {
    if (button < 0 || button >= kPointerButtonCount) {
        return kReleased;
    }
    return pointerButtons_[static_cast<std::size_t>(button)].frame;
}

// Pending edges go as well as published state. A source still holding a control has to feed it
// again, and that feed counts as a new press. Inversion, ramp and mirror settings are left as they
// are.
void InputLayer::reset() {
    axes_.clear();
    buttons_.clear();
    keys_ = {};
    pointerButtons_ = {};
    fedPointer_ = {};
    pointer_ = {};
    fedTouches_.clear();
    touches_.clear();
}

}  // namespace eyrie
