/*
 * Turns SDL keyboard, mouse, touch and gamepad events into named keys, buttons, axes, touches and
 * a pointer position on the input layer. Events enter through handle(), which routes them by type
 * to a handler per device. Where several physical controls drive one result, the handler first
 * records what is held and then works out the combined state, in feedSteering() for keys and
 * feedPads() for gamepads. The pad side also remembers what it last sent and passes on only
 * differences, so that memory has to stay in step with the layer; releaseAll() resets both
 * together.
 */
#include "engine/window/device_input.h"

#include <algorithm>
#include <cmath>

namespace eyrie {

namespace {

// releaseAll() walks this list, so a source fed in this code but absent here would keep its
// controls held after a release.
constexpr InputSource kDeviceSources[] = {InputSource::Keyboard, InputSource::Mouse, InputSource::Gamepad,
                                          InputSource::Touch};

// The names of the gamepad's held controls as the layer knows them: a button, then the keys.
constexpr const char* kSprint = "Sprint";
// feedPads() indexes this by control number, so the order must match PadControl. The kPadSprint
// slot is not read, because that control goes out as a button.
constexpr std::string_view kPadKeyNames[] = {"", "Return", "Escape", "Up", "Down", "Left", "Right"};

// Sint16 reaches one step further down than up: -32768 / 32767 is slightly below -1, and the clamp
// brings it back to -1.
float stickAxis(Sint16 value) {
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

std::int64_t fingerKey(const SDL_TouchFingerEvent& finger) {
    // Finger ids are only unique per touch device.
    return static_cast<std::int64_t>(finger.touchId) * 1000003 + static_cast<std::int64_t>(finger.fingerId);
}

}  // namespace

// Runs when a pad gives up its controller, so erasing an entry from pads_ also closes the device.
void DeviceInput::ControllerCloser::operator()(SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

DeviceInput::DeviceInput(InputLayer& input) : input_(input) {}

DeviceInput::~DeviceInput() = default;

void DeviceInput::openPresentGamepads() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
        return;
    // The loop passes device indices, which count all joysticks; handlePadAdded() drops those SDL
    // has no gamepad mapping for.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        handlePadAdded(i);
}

// Letters, digits and F1 to F12 each have consecutive keycodes, so the offset from the first one
// is the table index: SDLK_c - SDLK_a is 2, giving "C". The views point at string literals and
// stay valid. Keys without a name here, such as the keypad digits, give nullopt and are not fed as
// keys.
std::optional<std::string_view> DeviceInput::keyName(SDL_Keycode key) {
    static constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                    "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                    "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                         "F7", "F8", "F9", "F10", "F11", "F12"};
    if (key >= SDLK_a && key <= SDLK_z)
        return kLetters[key - SDLK_a];
    if (key >= SDLK_0 && key <= SDLK_9)
        return kDigits[key - SDLK_0];
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return kFunctionKeys[key - SDLK_F1];
    switch (key) {
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_SPACE:
            return "Space";
        case SDLK_TAB:
            return "Tab";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        default:
            return std::nullopt;
    }
}

// Works on the stick's length rather than on each axis, so the direction is kept and the output
// grows from 0 at the edge of the zone instead of jumping. With a dead zone of 0.2, a length of
// 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. A corner such as (1, 1) is longer than 1 and comes out with
// length 1. deadZone must be below 1, or the divisor reaches zero.
Vec2 DeviceInput::applyDeadZone(const Vec2& stick, float deadZone) {
    const float length = glm::length(stick);
    if (length <= deadZone || length == 0)
        return {0, 0};
    const float scaled = (std::min(length, 1.0f) - deadZone) / (1 - deadZone);
    return stick * (scaled / length);
}

void DeviceInput::handle(const SDL_Event& event, PixelSize window, PixelSize drawable) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id. handleFinger() already moves
            // the pointer for them, so letting them through would feed the same touch twice.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                feedPointer(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), window,
                            drawable);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID)
                handleMouseButton(event.button, window, drawable);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            handleFinger(event.tfinger, drawable);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index; for the removal below it is the instance
            // id that keys pads_.
            handlePadAdded(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The pad must be gone before feedPads() recombines the rest: its held controls are
            // then released, except those another pad still holds.
            pads_.erase(event.cdevice.which);
            feedPads();
            if (pads_.empty())
                input_.releaseAll(InputSource::Gamepad);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            handlePadButton(event.cbutton);
            break;
        case SDL_CONTROLLERAXISMOTION:
            handlePadAxis(event.caxis);
            break;
        default:
            break;
    }
}

// Clears the local state as well as the layer's. If padFed_ kept a true value, the next press of
// that control would look already sent and be swallowed. Pads stay open, but a finger still on the
// screen no longer drives the pointer; a new finger has to land first.
void DeviceInput::releaseAll() {
    steering_ = {};
    for (auto& [id, pad] : pads_) {
        pad.stick = {0, 0};
        pad.backOrB = {};
        pad.held = {};
    }
    padFed_ = {};
    padStickFed_ = {0, 0};
    padDpadFed_ = {0, 0};
    pointerFinger_.reset();
    for (InputSource source : kDeviceSources)
        input_.releaseAll(source);
}

// ---------------------------------------------------------------- keyboard

void DeviceInput::handleKey(const SDL_KeyboardEvent& key) {
    // Key repeats are dropped, so a long hold reaches the layer as one press and one release.
    if (key.repeat)
        return;
    pressKey(key.keysym.sym, key.keysym.scancode, key.state == SDL_PRESSED);
}

// Names follow the keycode, steering the scancode. On a French layout the key in the W position
// feeds "Z" and still steers up.
void DeviceInput::pressKey(SDL_Keycode key, SDL_Scancode scancode, bool down) {
    if (auto name = keyName(key))
        input_.feedKey(*name, down, InputSource::Keyboard);
    if (key == SDLK_SPACE)
        input_.feedButton(kSprint, down, InputSource::Keyboard);
    // Steering by where the keys are, so WASD sits under the same fingers on every layout.
    struct Steer {
        SDL_Scancode code;
        SteerKey direction;
        int slot;  // 0: arrow, 1: letter
    };
    static constexpr Steer kSteer[] = {
        {SDL_SCANCODE_LEFT, kSteerLeft, 0},   {SDL_SCANCODE_A, kSteerLeft, 1},
        {SDL_SCANCODE_RIGHT, kSteerRight, 0}, {SDL_SCANCODE_D, kSteerRight, 1},
        {SDL_SCANCODE_UP, kSteerUp, 0},       {SDL_SCANCODE_W, kSteerUp, 1},
        {SDL_SCANCODE_DOWN, kSteerDown, 0},   {SDL_SCANCODE_S, kSteerDown, 1},
    };
    for (const Steer& s : kSteer) {
        if (s.code == scancode) {
            // Arrow and letter have separate slots, so letting go of D while the right arrow is
            // still down keeps steering right.
            steering_[s.direction][static_cast<std::size_t>(s.slot)] = down;
            feedSteering();
        }
    }
}

void DeviceInput::feedSteering() {
    auto held = [this](SteerKey k) { return steering_[k][0] || steering_[k][1] ? 1.0f : 0.0f; };
    // Opposite directions cancel: left and right held together give 1 - 1 = 0.
    input_.feedAxisTarget("Horizontal", held(kSteerRight) - held(kSteerLeft), InputSource::Keyboard);
    input_.feedAxisTarget("Vertical", held(kSteerUp) - held(kSteerDown), InputSource::Keyboard);
}

// ---------------------------------------------------------------- mouse

void DeviceInput::feedPointer(float x, float y, PixelSize window, PixelSize drawable) {
    // Window units to pixels (they differ on high-density screens), then flipped to the bottom-left.
    const float sx =
        window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1;
    const float sy =
        window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1;
    // With an 800x600 window on a 1600x1200 drawable, the point (100, 50) becomes (200, 1200 -
    // 100) = (200, 1100). A window size of zero uses a factor of 1 to avoid dividing by zero.
    input_.feedPointerPosition(x * sx, static_cast<float>(drawable.height) - y * sy);
}

void DeviceInput::handleMouseButton(const SDL_MouseButtonEvent& button, PixelSize window,
                                    PixelSize drawable) {
    // The layer's order is left, right, middle, unlike SDL's numbering, hence the mapping. Other
    // buttons return before anything is fed.
    int index = -1;
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            index = 0;
            break;
        case SDL_BUTTON_RIGHT:
            index = 1;
            break;
        case SDL_BUTTON_MIDDLE:
            index = 2;
            break;
        default:
            return;
    }
    // The position goes first, so the press or release applies where the click happened rather
    // than at the last motion.
    feedPointer(static_cast<float>(button.x), static_cast<float>(button.y), window, drawable);
    input_.feedPointerButton(index, button.state == SDL_PRESSED, InputSource::Mouse);
}

// ---------------------------------------------------------------- touch

void DeviceInput::handleFinger(const SDL_TouchFingerEvent& finger, PixelSize drawable) {
    const auto w = static_cast<float>(drawable.width);
    const auto h = static_cast<float>(drawable.height);
    const float x = finger.x * w;
    const float y = (1 - finger.y) * h;  // SDL's fingers are 0..1 from the top-left
    const bool down = finger.type != SDL_FINGERUP;
    const std::int64_t id = fingerKey(finger);
    input_.feedTouch(id, x, y, down);
    // The first finger to land also acts as the pointer until it lifts. Later fingers are fed as
    // touches only, and one still down does not take over when the first lifts.
    if (finger.type == SDL_FINGERDOWN && !pointerFinger_)
        pointerFinger_ = id;
    if (pointerFinger_ == id) {
        input_.feedPointerPosition(x, y);
        // Motion moves the pointer without repeating the press; only landing and lifting change
        // the button.
        if (finger.type != SDL_FINGERMOTION)
            input_.feedPointerButton(0, down, InputSource::Touch);
        if (!down)
            pointerFinger_.reset();
    }
}

// ---------------------------------------------------------------- gamepads

void DeviceInput::handlePadAdded(int deviceIndex) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The controller is checked too, because button and axis handling can create an entry that has
    // none yet; such an entry gets its controller here.
    if (pads_.contains(id) && pads_[id].controller)
        return;  // pads present at start are announced again by SDL
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
        pads_[id].controller.reset(controller);
}

void DeviceInput::handlePadButton(const SDL_ControllerButtonEvent& button) {
    Pad& pad = pads_[button.which];
    const bool down = button.state == SDL_PRESSED;
    switch (button.button) {
        // One button plays two roles: it sprints and also confirms as Return.
        case SDL_CONTROLLER_BUTTON_A:
            pad.held[kPadSprint] = down;
            pad.held[kPadReturn] = down;
            break;
        case SDL_CONTROLLER_BUTTON_B:
            pad.backOrB[0] = down;
            break;
        case SDL_CONTROLLER_BUTTON_BACK:
            pad.backOrB[1] = down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            pad.held[kPadUp] = down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            pad.held[kPadDown] = down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            pad.held[kPadLeft] = down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            pad.held[kPadRight] = down;
            break;
        default:
            return;
    }
    // B and Back share Escape, so it stays held until both are up. With a single flag, releasing
    // one would end the other's press.
    pad.held[kPadEscape] = pad.backOrB[0] || pad.backOrB[1];
    feedPads();
}

void DeviceInput::handlePadAxis(const SDL_ControllerAxisEvent& axis) {
    Pad& pad = pads_[axis.which];
    // The raw position is stored; feedPads() applies the dead zone, which needs both axes
    // together.
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pad.stick.x = stickAxis(axis.value);
    else if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        pad.stick.y = -stickAxis(axis.value);  // SDL's stick y grows downward; up steers +1
    else
        return;
    feedPads();
}

void DeviceInput::feedPads() {
    // What all pads together hold: each control while any pad holds it, the stick deflected most.
    std::array<bool, kPadControls> held{};
    Vec2 stick{0, 0};
    for (const auto& [id, pad] : pads_) {
        for (std::size_t c = 0; c < held.size(); ++c)
            held[c] = held[c] || pad.held[c];
        const Vec2 steer = applyDeadZone(pad.stick);
        // Sticks are not added up: the longest deflection after the dead zone wins, and on a tie
        // the one met first stays.
        if (glm::length(steer) > glm::length(stick))
            stick = steer;
    }
    for (std::size_t c = 0; c < held.size(); ++c) {
        // Only changes are sent. If two pads hold the same control, the layer sees one press, and
        // the release comes when the second pad lets go.
        if (held[c] == padFed_[c])
            continue;
        if (c == kPadSprint)
            input_.feedButton(kSprint, held[c], InputSource::Gamepad);
        else
            input_.feedKey(kPadKeyNames[c], held[c], InputSource::Gamepad);
        padFed_[c] = held[c];
    }
    // The d-pad steers too, eased like the keys; a deflected stick (with the d-pad let go) sets the
    // axes at once.
    auto pressed = [&held](PadControl c) { return held[c] ? 1.0f : 0.0f; };
    const Vec2 dpad{pressed(kPadRight) - pressed(kPadLeft), pressed(kPadUp) - pressed(kPadDown)};
    // A stick wavering inside its dead zone always yields (0, 0), so an idle pad feeds nothing and
    // leaves the axes alone.
    if (stick == padStickFed_ && dpad == padDpadFed_)
        return;
    // A held d-pad overrides the stick: right on the d-pad with the stick at (0, 0.5) feeds
    // targets 1 and 0. With both at rest this branch also runs, feeding targets of 0. Left and
    // right pressed together cancel, which lets a deflected stick take over.
    if (dpad != Vec2{0, 0} || stick == Vec2{0, 0}) {
        input_.feedAxisTarget("Horizontal", dpad.x, InputSource::Gamepad);
        input_.feedAxisTarget("Vertical", dpad.y, InputSource::Gamepad);
    } else {
        input_.feedAxis("Horizontal", stick.x, InputSource::Gamepad);
        input_.feedAxis("Vertical", stick.y, InputSource::Gamepad);
    }
    padStickFed_ = stick;
    padDpadFed_ = dpad;
}

}  // namespace eyrie
