#include "platform/input/InputSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/host/EventPump.h"
#include "platform/host/Screen.h"
#include "platform/host/UserSettings.h"
#include "platform/input/ScriptedInput.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/BrowserPage.h"
#endif

namespace curbside {

namespace {

constexpr size_t kMaxQueuedEvents = 8192;
constexpr float kTriggerDeadZone = 0.05f;
constexpr float kTiltRate = 2.0f;         // units/s: half a second from level to full lean on Q/E
constexpr float kFullTiltSin = 0.7071f;   // about 45 degrees of lean gives full steering
constexpr float kAccelSmoothing = 0.25f;  // share of each new sensor reading

float moveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

float padValue(int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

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

std::string configDir() { return configFolder().string(); }

bool& fingerSeen() {
    static bool seen = false;
    return seen;
}

uint32_t bit(SDL_GameControllerButton b) { return 1u << static_cast<unsigned>(b); }

}  // namespace

struct InputSystem::Platform {
    std::vector<SDL_Event> queue;
    bool subsystemsOpen = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::map<SDL_SensorID, SDL_Sensor*> accelerometers;
};

bool InputSystem::touchScreenInUse() {
    return fingerSeen() || (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0);
}

void InputSystem::setTouchSeen(bool seen) { fingerSeen() = seen; }

bool InputSystem::swallow(bool pad, int code) {
    auto it = std::find_if(swallowed_.begin(), swallowed_.end(),
                           [&](const Swallowed& w) { return w.pad == pad && w.code == code; });
    if (it == swallowed_.end()) return false;
    swallowed_.erase(it);
    return true;
}

bool InputSystem::rebindAndSave(const InputBindings& b) {
    bindings_ = b;
    const std::string path = defaultBindingsFile();
    if (path.empty()) {
        Log::warning("key settings not saved: neither XDG_CONFIG_HOME nor HOME is set");
        return false;
    }
    if (std::string why; !replaceWholeFile(path, b.toJson(), why)) {
        Log::warning("key settings not saved: " + why);
        return false;
    }
    return true;
}

std::string InputSystem::defaultBindingsFile() {
    std::string d = configDir();
    return d.empty() ? d : d + "/input.json";
}

std::string InputSystem::defaultControllerMappingFile() {
    std::string d = configDir();
    return d.empty() ? d : d + "/gamecontrollerdb.txt";
}

InputSystem::InputSystem(EventPump& pump, InputSettings settings)
    : pump_(pump), settings_(std::move(settings)), platform_(std::make_shared<Platform>()) {
    bindings_.loadFile(settings_.bindingsFile);
    for (const auto& n : InputBindings::axisNames()) axes_[n];
    for (const auto& n : InputBindings::buttonNames()) buttons_[n];
    for (const auto& n : InputBindings::axisNames()) buttons_[n];

    // The pump is torn down with the other systems, possibly before us, so the
    // listener holds the queue weakly and we never reach back into the pump.
    std::weak_ptr<Platform> weak = platform_;
    pump_.subscribe([weak](const SDL_Event& e) {
        // Bounded in case frames stop coming while the platform keeps talking.
        if (auto p = weak.lock(); p && p->queue.size() < kMaxQueuedEvents) p->queue.push_back(e);
    });

    if (!settings_.openDevices) return;
    // Mappings from the environment are read by SDL itself when the subsystem starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::warning(std::string("input: no game controllers or sensors: ") + SDL_GetError());
        return;
    }
    platform_->subsystemsOpen = true;
    // Read now, handed to SDL pad by pad as they are plugged in (see ControllerMappings.h).
    mappings_.loadFile(settings_.controllerMappingFile);
    // Controllers already plugged in arrive as device-added events, like hot-plugged ones.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) platform_->accelerometers[SDL_SensorGetInstanceID(s)] = s;
    }
#ifdef __EMSCRIPTEN__
    // The browser's SDL has no sensor driver; the page's device motion stands in.
    web::listenToDeviceMotion([this](float x, float y, float z) { feedAccelerometer(x, y, z); });
#endif
}

InputSystem::~InputSystem() {
#ifdef __EMSCRIPTEN__
    if (settings_.openDevices) web::listenToDeviceMotion(nullptr);
#endif
    for (auto& [id, c] : platform_->controllers) SDL_GameControllerClose(c);
    for (auto& [id, s] : platform_->accelerometers) SDL_SensorClose(s);
    if (platform_->subsystemsOpen) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void InputSystem::warnOnce(const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Log::warning(text);
}

int InputSystem::cachedCode(std::string_view keyName) const {
    auto it = codeCache_.find(keyName);
    if (it != codeCache_.end()) return it->second;
    int c = KeyNames::code(keyName);
    if (c < 0) warnOnce("input: no key named \"" + printable(keyName) + "\"");
    if (codeCache_.size() < 256) codeCache_.emplace(std::string(keyName), c);
    return c;
}

// ------------------------------------------------------------------ frame

void InputSystem::beginFrame() {
    float dt = 0;
    double now = 0;
    if (Engine::hasCurrent()) {
        dt = Engine::current().unscaledDeltaTime();  // menus are paused, keys still ramp
        // Script stamps count run time, so a script goes on through a pause
        // (time scale 0.0001) instead of waiting ten thousand times as long.
        now = Engine::current().unscaledTime();
    }

    keyDown_.fill(false);
    keyUp_.fill(false);
    mouseWentDown_ = mouseWentUp_ = false;
    padPressed_ = 0;
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.phase == TouchPhase::Ended; }),
        fingers_.end());
    for (auto& f : fingers_) f.phase = f.liftedEarly ? TouchPhase::Ended : TouchPhase::Stationary;

    // The script acts first, so what it presses is seen in this very frame.
    if (script_) script_->run(now, *this);

    std::vector<SDL_Event> events;
    events.swap(platform_->queue);
    for (const SDL_Event& e : events) handleEvent(e);

    updateAxes(dt);
    updateButtons();
    // Any press of one of its pad buttons counts, even while another of them is held.
    backPressed_ = backQueued_ || buttons_["Back"].down || (padPressed_ & padBitsOf("Back")) != 0;
    backQueued_ = false;
    updatePointer();
    updateTilt(dt);
}

void InputSystem::releaseAllKeys() {
    for (int i = 0; i < KeyNames::kCount; ++i)
        if (keyHeld_[i]) {
            keyHeld_[i] = false;
            keyUp_[i] = true;
        }
    if (mouseHeld_) {
        mouseHeld_ = false;
        mouseWentUp_ = true;
    }
}

void InputSystem::openController(int deviceIndex) {
    if (!platform_->subsystemsOpen) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (platform_->controllers.count(id)) {
        SDL_GameControllerClose(c);  // already open: SDL reports a pad once more at start-up
        return;
    }
    platform_->controllers[id] = c;
    pads_[id];
    Log::info(std::string("input: controller connected: ") +
              (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

void InputSystem::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        int sc = static_cast<int>(e.key.keysym.scancode);
        if (sc <= 0 || sc >= KeyNames::kCount) break;
        if (e.type == SDL_KEYDOWN && swallow(false, sc)) break;
        if (e.type == SDL_KEYDOWN) {
            if (!keyHeld_[sc]) keyDown_[sc] = true;
            keyHeld_[sc] = true;
        } else {
            if (keyHeld_[sc]) keyUp_[sc] = true;
            keyHeld_[sc] = false;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        // Keys released while another window has focus never reach us.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAllKeys();
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers are handled as touches
        mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            if (!mouseHeld_) mouseWentDown_ = true;
            mouseHeld_ = true;
        } else {
            if (mouseHeld_) mouseWentUp_ = true;
            mouseHeld_ = false;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        fingerSeen() = true;
        // Finger positions come normalised to the window.
        float w = Screen::width() > 0 ? static_cast<float>(Screen::width()) : 1.0f;
        float h = Screen::height() > 0 ? static_cast<float>(Screen::height()) : 1.0f;
        ScreenPoint p{std::clamp(e.tfinger.x, 0.0f, 1.0f) * w, std::clamp(e.tfinger.y, 0.0f, 1.0f) * h};
        int64_t id = e.tfinger.fingerId;
        auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
        if (e.type == SDL_FINGERDOWN) {
            if (it != fingers_.end()) fingers_.erase(it);
            if (fingers_.size() < 32) fingers_.push_back({id, p, TouchPhase::Began, false});
        } else if (it != fingers_.end()) {
            it->position = p;
            if (e.type == SDL_FINGERMOTION) {
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
            } else if (it->phase == TouchPhase::Began) {
                it->liftedEarly = true;  // let the press be seen before the release
            } else {
                it->phase = TouchPhase::Ended;
            }
        }
        break;
    }
    case SDL_JOYDEVICEADDED:
        // A pad SDL knows no mapping for, but the player's file does: SDL
        // takes the mapping now, and the pad opens as a controller.
        if (platform_->subsystemsOpen && mappings_.size() > 0 && !SDL_IsGameController(e.jdevice.which)) {
            char guid[33];
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(e.jdevice.which), guid, sizeof guid);
            if (const std::string* line = mappings_.find(guid);
                line && SDL_GameControllerAddMapping(line->c_str()) >= 0)
                openController(e.jdevice.which);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = platform_->controllers.find(e.cdevice.which);
        if (it != platform_->controllers.end()) {
            SDL_GameControllerClose(it->second);
            platform_->controllers.erase(it);
            Log::info("input: controller disconnected");
        }
        pads_.erase(e.cdevice.which);  // a pad gone mid-turn must not keep steering
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < pads_[e.caxis.which].axes.size())
            pads_[e.caxis.which].axes[e.caxis.axis] = padValue(e.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (e.cbutton.button >= 32) break;
        if (e.type == SDL_CONTROLLERBUTTONDOWN && swallow(true, e.cbutton.button)) break;
        uint32_t b = 1u << e.cbutton.button;
        Pad& pad = pads_[e.cbutton.which];
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            pad.buttons |= b;
            padPressed_ |= b;
        } else {
            pad.buttons &= ~b;
        }
        break;
    }
    case SDL_SENSORUPDATE:
        if (platform_->accelerometers.count(e.sensor.which))
            feedAccelerometer(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]);
        break;
    default: break;
    }
}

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

// ------------------------------------------------------------------ queries

float InputSystem::axis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        warnOnce("input: no axis named \"" + std::string(name) + "\"");
        return 0;
    }
    if (it->second.override) return *it->second.override;
    return strongest(it->second.keys, it->second.pad);
}

float InputSystem::axisRaw(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        warnOnce("input: no axis named \"" + std::string(name) + "\"");
        return 0;
    }
    if (it->second.override) return *it->second.override;
    return strongest(it->second.keysRaw, it->second.pad);
}

bool InputSystem::button(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        warnOnce("input: no button named \"" + std::string(name) + "\"");
        return false;
    }
    return it->second.held;
}

bool InputSystem::buttonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return button(name);
    return it->second.down;
}

bool InputSystem::buttonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return button(name);
    return it->second.up;
}

bool InputSystem::key(std::string_view keyName) const {
    int c = cachedCode(keyName);
    return c > 0 && keyHeld_[c];
}

bool InputSystem::keyDown(std::string_view keyName) const {
    int c = cachedCode(keyName);
    return c > 0 && keyDown_[c];
}

bool InputSystem::anyKeyDown() const {
    for (bool down : keyDown_)
        if (down) return true;
    return false;
}

bool InputSystem::keyUp(std::string_view keyName) const {
    int c = cachedCode(keyName);
    return c > 0 && keyUp_[c];
}

// ------------------------------------------------------------------ other sources

bool InputSystem::pressKey(std::string_view keyName, bool down) {
    int c = KeyNames::code(keyName);
    if (c <= 0) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(c);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    pump_.inject(e);
    return true;
}

void InputSystem::pressBack() { backQueued_ = true; }

void InputSystem::setAxisOverride(std::string_view name, std::optional<float> value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        warnOnce("input: no axis named \"" + std::string(name) + "\"");
        return;
    }
    if (value) value = std::clamp(std::isfinite(*value) ? *value : 0.0f, -1.0f, 1.0f);
    it->second.override = value;
}

void InputSystem::setButtonOverride(std::string_view name, std::optional<bool> held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        warnOnce("input: no button named \"" + std::string(name) + "\"");
        return;
    }
    it->second.override = held;
}

void InputSystem::setTiltOverride(std::optional<float> value) {
    if (value) value = std::clamp(std::isfinite(*value) ? *value : 0.0f, -1.0f, 1.0f);
    tiltOverride_ = value;
}

void InputSystem::setScript(std::unique_ptr<ScriptedInput> script) { script_ = std::move(script); }

std::string InputSystem::loadScript(const std::string& path) {
    ScriptedInput::Parsed p = ScriptedInput::load(path);
    if (!p.error.empty()) return p.error;
    setScript(std::make_unique<ScriptedInput>(std::move(p.commands)));
    return {};
}

std::string InputSystem::describeControls() const {
    auto list = [](const std::vector<int>& codes) {
        std::string s;
        for (int c : codes) {
            if (!s.empty()) s += ", ";
            s += KeyNames::name(c);
        }
        return s;
    };
    std::ostringstream out;
    const AxisKeys& v = bindings_.axes.at("Vertical");
    const AxisKeys& h = bindings_.axes.at("Horizontal");
    out << "Accelerate (Vertical +): " << list(v.positive) << "; gamepad right trigger, left stick up\n";
    out << "Brake / reverse (Vertical -): " << list(v.negative) << "; gamepad left trigger, left stick down\n";
    out << "Steer left (Horizontal -): " << list(h.negative) << "; gamepad left stick\n";
    out << "Steer right (Horizontal +): " << list(h.positive) << "; gamepad left stick\n";
    for (const ActionInfo& a : InputBindings::buttonActions()) {
        std::string pad = bindings_.padOf(a.name);
        out << a.label << " (" << a.name << "): " << bindings_.keysOf(a.name) << "; gamepad "
            << (pad.empty() ? "none" : pad) << "\n";
    }
    out << "Tilt left / right: " << list(bindings_.tilt.negative) << " / " << list(bindings_.tilt.positive)
        << "; gamepad right stick; the accelerometer where there is one\n";
    return out.str();
}

}  // namespace curbside
