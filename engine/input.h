// The touch-input layer game code reads: named axes (-1..1), named buttons, keys by name and pointer
// buttons, each with held / went-down / went-up for the current frame. Sources (keyboard, gamepad,
// touch, on-screen controls, scripts, autopilot) feed it between frames; the engine calls beginFrame()
// once per frame to turn what was fed into that frame's state.
//
// Digital steering (keys, a d-pad) is fed as a target that the axis eases toward, as a stick would
// move: `AxisRamp::riseSeconds` from centre to full deflection, `returnSeconds` from full back to
// centre (and through centre first when the direction reverses). So a tap turns a little and a hold
// turns fully. Analogue sources (sticks, on-screen joystick, scripts, autopilot) set the axis at once.
// The game turns by the axis once per frame, so on frames shorter than `referenceFrameSeconds` a
// digital source's share is read scaled by the frame's part of it: keys turn as far per second, and a
// tap as far, on a 144 Hz screen as on a 60 Hz one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eyrie {

enum class InputSource { Keyboard, Mouse, Gamepad, Touch, OnScreen, Script, Autopilot };
inline constexpr std::size_t kInputSourceCount = 7;

struct PointerPosition {
    float x = 0, y = 0;
};

// One finger on a touch screen as a frame sees it, in pixels from the bottom-left like the pointer.
struct TouchPoint {
    std::int64_t id = 0;  // stable while the finger stays down
    PointerPosition position;
    bool began = false;  // went down since the last frame
    bool ended = false;  // lifted since the last frame: this is its last frame in the list
};

// How digital steering eases (seconds for a full sweep of 0 to 1, each at a constant rate).
struct AxisRamp {
    float riseSeconds = 0.2f;     // centre to full
    float returnSeconds = 0.08f;  // full to centre
    // The frame time at which a digital share reads as it is; shorter frames read it scaled by
    // elapsed / this (longer ones unscaled). 0 or less: never scaled.
    float referenceFrameSeconds = 1.0f / 60;
};

class InputLayer {
  public:
    static constexpr int kPointerButtonCount = 3;

    // Feeding, by the sources. Repeated feeds of the same state from one source change nothing, so
    // keyboard auto-repeat never produces a second "went down".
    void feedAxis(std::string_view axis, float value, InputSource source = InputSource::Script);  // clamped
    // A digital direction (-1, 0 or 1, clamped) the source's share of the axis eases toward from frame
    // to frame. A target that was held and let go between two frames still moves the axis for the
    // frame that follows, so the shortest tap turns a little.
    void feedAxisTarget(std::string_view axis, float target, InputSource source);
    void feedButton(std::string_view button, bool down, InputSource source = InputSource::Script);
    void feedKey(std::string_view key, bool down,
                 InputSource source = InputSource::Script);  // unknown: ignored
    void feedPointerButton(int button, bool down,
                           InputSource source = InputSource::Mouse);  // 0..2, else ignored
    void feedPointerPosition(float x, float y);
    // A finger of a touch screen (source Touch) going down, moving (down again) or lifting. Every finger
    // is listed in touches(); the device layer also drives pointer 0 with the first one.
    void feedTouch(std::int64_t id, float x, float y, bool down);
    // Lets go of every button, key and pointer button the source holds and zeroes its axes, e.g. when the
    // window loses focus or a gamepad is unplugged. Other sources' holds and values stay. Releasing
    // Touch also lifts every finger.
    void releaseAll(InputSource source);

    static bool isKnownKey(std::string_view key);
    static std::span<const std::string_view> keyNames();  // every key name isKnownKey accepts
    // The axes and buttons the devices feed and the game reads ("Horizontal", "Vertical"; "Sprint").
    static bool isKnownAxis(std::string_view axis);
    static std::span<const std::string_view> axisNames();
    static bool isKnownButton(std::string_view button);
    static std::span<const std::string_view> buttonNames();

    // The frame boundary, called by the engine once at the start of every frame with the real
    // (unscaled) seconds since the last one, which advance the ramps of digital steering.
    void beginFrame(double elapsedSeconds = 0);

    // Reading, by game code. Unknown names read 0 / false.
    // A digital source's share of an axis is read weighted by the frame time (AxisRamp). An axis reads the
    // fed value of largest magnitude among the sources (on a tie, the source listed first in InputSource
    // wins). Held is true while any source holds the control, and also for the one frame of a press and
    // release that both happened since the last frame.
    float getAxis(std::string_view axis) const;
    bool getButton(std::string_view button) const { return buttonState(button).held; }
    bool getButtonDown(std::string_view button) const { return buttonState(button).down; }
    bool getButtonUp(std::string_view button) const { return buttonState(button).up; }
    bool getKey(std::string_view key) const { return keyState(key).held; }
    bool getKeyDown(std::string_view key) const { return keyState(key).down; }
    bool getKeyUp(std::string_view key) const { return keyState(key).up; }
    bool getPointer(int button) const { return pointerState(button).held; }
    bool getPointerDown(int button) const { return pointerState(button).down; }
    bool getPointerUp(int button) const { return pointerState(button).up; }
    float pointerX() const { return pointer_.x; }
    float pointerY() const { return pointer_.y; }
    PointerPosition pointerPosition() const { return pointer_; }
    // This frame's fingers in the order they went down: those down now and those lifted since the last
    // frame (marked ended). A finger that went down and up between two frames shows both flags.
    std::span<const TouchPoint> touches() const { return touches_; }

    // Settings: when set, "Vertical" reads negated (the invert-steering setting). Survives reset().
    void setInvertVertical(bool invert) { invertVertical_ = invert; }
    // The easing of digital steering (survives reset()). Times of 0 or less jump at once.
    void setAxisRamp(AxisRamp ramp) { ramp_ = ramp; }
    AxisRamp axisRamp() const { return ramp_; }
    bool invertVertical() const { return invertVertical_; }

    // Lets keyboard and gamepad presses of `button` also press pointer button `pointer` (Space and pad A
    // press "Sprint", and so also the screen, where a game reads a press anywhere). Only those two
    // sources are mirrored: the on-screen controls and scripts feed the pointer themselves. An empty
    // name ends the mirror and lets go of what it held. Survives reset().
    void mirrorButtonToPointer(std::string_view button, int pointer = 0);
    const std::string& mirroredButton() const { return mirroredButton_; }

    // Everything released and zeroed at once, with no went-up reported (a new run).
    void reset();

  private:
    // What one frame shows for a digital control.
    struct FrameState {
        bool held = false, down = false, up = false;
    };

    // A button, key or pointer button: which sources hold it now, the edges of the combined hold since
    // the last frame, and this frame's state.
    struct DigitalControl {
        std::uint8_t heldBy = 0;  // one bit per InputSource
        bool pressedSinceFrame = false;
        bool releasedSinceFrame = false;
        FrameState frame;

        void feed(InputSource source, bool down);
        void beginFrame();
    };

    struct AxisControl {
        std::array<float, kInputSourceCount> bySource{};  // each source's current share
        std::array<float, kInputSourceCount> target{};    // what an easing source moves toward
        std::array<float, kInputSourceCount> tapped{};    // a target held and let go since the frame
        std::uint8_t easedBy = 0;                         // one bit per source fed as a target
        float value = 0;                                  // this frame's value

        void beginFrame(float elapsed, const AxisRamp& ramp);
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    template <typename T>
    using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    static constexpr std::size_t kKeyCount = 57;
    static std::optional<std::size_t> keyIndex(std::string_view key);

    AxisControl& axisControl(std::string_view axis);  // made on its first feed

    static const FrameState kReleased;  // what unknown controls read
    const FrameState& buttonState(std::string_view button) const;
    const FrameState& keyState(std::string_view key) const;
    const FrameState& pointerState(int button) const;

    NameMap<AxisControl> axes_;
    NameMap<DigitalControl> buttons_;
    std::array<DigitalControl, kKeyCount> keys_{};
    std::array<DigitalControl, kPointerButtonCount> pointerButtons_{};
    PointerPosition fedPointer_;
    PointerPosition pointer_;             // this frame's position
    std::vector<TouchPoint> fedTouches_;  // since the last frame; `ended` ones leave at the frame start
    std::vector<TouchPoint> touches_;     // this frame's
    bool invertVertical_ = false;
    AxisRamp ramp_;
    std::string mirroredButton_;
    int mirroredPointer_ = 0;
};

}  // namespace eyrie
