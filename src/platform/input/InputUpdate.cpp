// Once a frame, what is held (keys, pads, fingers, the mouse, the sensor's
// reading) becomes the named axes and buttons, the pointer and the tilt.
#include <algorithm>

#include "platform/host/Screen.h"
#include "platform/input/InputSystemImpl.h"

namespace curbside {

namespace {

constexpr float kTriggerDeadZone = 0.05f;
constexpr float kTiltRate = 2.0f;         // units/s: half a second from level to full lean on Q/E
constexpr float kFullTiltSin = 0.7071f;   // about 45 degrees of lean gives full steering
constexpr float kAccelSmoothing = 0.25f;  // share of each new sensor reading

float moveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

// Rescales past the dead zone so the value still starts at 0 at its edge.
float outsideDeadZone(float v, float dz) {
    float m = std::fabs(v);
    if (m <= dz) return 0;
    return std::copysign(std::min(1.0f, (m - dz) / (1.0f - dz)), v);
}

void stickOutsideDeadZone(float& x, float& y, float dz) {
    float m = std::sqrt(x * x + y * y);
    if (m <= dz) {
        x = y = 0;
        return;
    }
    float scale = std::min(1.0f, (m - dz) / (1.0f - dz)) / m;
    x *= scale;
    y *= scale;
}

uint32_t bit(SDL_GameControllerButton b) { return 1u << static_cast<unsigned>(b); }

}  // namespace

bool InputSystem::anyHeld(const std::vector<int>& codes) const {
    for (int c : codes)
        if (c > 0 && c < KeyNames::kCount && keyHeld_[c]) return true;
    return false;
}

bool InputSystem::anyWentDown(const std::vector<int>& codes) const {
    for (int c : codes)
        if (c > 0 && c < KeyNames::kCount && keyDown_[c]) return true;
    return false;
}

float InputSystem::padAxis(std::string_view axisName) const {
    float best = 0;
    for (const auto& [id, pad] : pads_) {
        float lx = pad.axes[SDL_CONTROLLER_AXIS_LEFTX], ly = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
        stickOutsideDeadZone(lx, ly, bindings_.deadZone);
        float rx = pad.axes[SDL_CONTROLLER_AXIS_RIGHTX], ry = pad.axes[SDL_CONTROLLER_AXIS_RIGHTY];
        stickOutsideDeadZone(rx, ry, bindings_.deadZone);
        float v = 0;
        if (axisName == "Horizontal") {
            v = bindings_.steerStick == InputBindings::Stick::Left ? lx : rx;
        } else if (axisName == "Vertical") {
            float triggers = outsideDeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], kTriggerDeadZone) -
                outsideDeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], kTriggerDeadZone);
            v = strongest(-ly, triggers);  // the stick's y grows downward
        }
        best = strongest(best, v);
    }
    return best;
}

void InputSystem::updateAxes(float dt) {
    for (auto& [name, a] : axes_) {
        const AxisKeys& keys = bindings_.axes.at(name);
        float target = (anyHeld(keys.positive) ? 1.0f : 0.0f) - (anyHeld(keys.negative) ? 1.0f : 0.0f);
        a.keysRaw = target;
        if (target != 0) {
            if (a.keys * target < 0) a.keys = 0;  // reversing: start from the centre at once
            a.keys = moveTowards(a.keys, target, bindings_.sensitivity * dt);
        } else {
            a.keys = moveTowards(a.keys, 0, bindings_.gravity * dt);
        }
        a.pad = padAxis(name);
    }
}

uint32_t InputSystem::padBitsOf(std::string_view name) const {
    uint32_t bits = 0;
    if (auto pb = bindings_.padButtons.find(name); pb != bindings_.padButtons.end())
        for (int button : pb->second) bits |= bit(static_cast<SDL_GameControllerButton>(button));
    return bits;
}

void InputSystem::updateButtons() {
    uint32_t padHeld = 0;
    for (const auto& [id, pad] : pads_) padHeld |= pad.buttons;
    for (auto& [name, b] : buttons_) {
        bool held = false, pressed = false;
        if (auto bk = bindings_.buttons.find(name); bk != bindings_.buttons.end()) {
            held = anyHeld(bk->second);
            pressed = anyWentDown(bk->second);
            const uint32_t padBits = padBitsOf(name);
            held = held || (padHeld & padBits);
            pressed = pressed || (padPressed_ & padBits);
        } else if (auto ak = bindings_.axes.find(name); ak != bindings_.axes.end()) {
            // An axis as a button: held while any of its keys is, or its stick is off centre.
            const AxisState& a = axes_.at(name);
            held = anyHeld(ak->second.positive) || anyHeld(ak->second.negative) || a.pad != 0 ||
                (a.override && *a.override != 0);
            pressed = anyWentDown(ak->second.positive) || anyWentDown(ak->second.negative);
        }
        if (b.override) held = *b.override;
        bool was = b.held;
        b.down = !was && (held || pressed);
        b.up = (was && !held) || (!was && !held && pressed);  // a tap inside one frame
        b.held = held;
    }
}

void InputSystem::updatePointer() {
    touches_.clear();
    for (const auto& f : fingers_) touches_.push_back({f.id, f.position, f.phase});
    if (fingers_.empty()) {
        pointer_ = mouse_;
        pointerDown_ = mouseWentDown_;
        pointerHeld_ = mouseHeld_;
        pointerUp_ = mouseWentUp_;
        return;
    }
    const Finger& first = fingers_.front();
    pointer_ = first.position;
    bool anyDown = false;
    for (const auto& f : fingers_)
        if (f.phase != TouchPhase::Ended) anyDown = true;
    pointerDown_ = mouseWentDown_ || first.phase == TouchPhase::Began;
    pointerHeld_ = mouseHeld_ || anyDown;
    pointerUp_ = mouseWentUp_ || (!anyDown && !mouseHeld_);
}

void InputSystem::updateTilt(float dt) {
    float target = (anyHeld(bindings_.tilt.positive) ? 1.0f : 0.0f) - (anyHeld(bindings_.tilt.negative) ? 1.0f : 0.0f);
    const bool left = bindings_.tiltStick == InputBindings::Stick::Left;
    for (const auto& [id, pad] : pads_) {
        float x = pad.axes[left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX];
        float y = pad.axes[left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY];
        stickOutsideDeadZone(x, y, bindings_.deadZone);
        target = strongest(target, x);
    }
    deviceTilt_ = moveTowards(deviceTilt_, target, kTiltRate * dt);
    if (tiltOverride_) tilt_ = *tiltOverride_;
    else if (accelTilt_ && deviceTilt_ == 0) tilt_ = *accelTilt_;
    else tilt_ = deviceTilt_;
}

void InputSystem::feedAccelerometer(float x, float y, float z) {
    (void)z;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // The reading points away from the ground in the device's portrait axes
    // (x right, y up). Steering is turning the device like a wheel in the
    // hand, which moves that vector between its x and y.
    float s;
    switch (Screen::orientation()) {
    case ScreenOrientation::LandscapeRight: s = -y; break;
    case ScreenOrientation::Portrait: s = -x; break;
    case ScreenOrientation::PortraitUpsideDown: s = x; break;
    default: s = y; break;  // landscape left, the way the game is played
    }
    float reading = std::clamp(s / SDL_STANDARD_GRAVITY / kFullTiltSin, -1.0f, 1.0f);
    accelTilt_ = accelTilt_ ? *accelTilt_ + (reading - *accelTilt_) * kAccelSmoothing : reading;
}

}  // namespace curbside
