/*
 * Each frame beginFrame turns raw platform events into the state that the query methods read. A
 * listener on the event pump only appends events to a queue. beginFrame clears last frame's edges,
 * runs the script, drains the queue, then derives axes, buttons, back, pointer and tilt in that
 * order. Queries therefore give the same answer all through a frame, apart from axis overrides,
 * which show at once. Axis and button names are fixed at construction, and asking for another one
 * logs a single warning and reads as zero or false.
 */
#include "platform/input/InputSystem.h"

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
#include "platform/input/InputSystemImpl.h"
#include "platform/input/ScriptedInput.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/BrowserPage.h"
#endif

namespace curbside {

namespace {

// Once the queue holds this many events, newer ones are dropped until beginFrame empties it.
constexpr size_t kMaxQueuedEvents = 8192;

std::string configDir() { return configFolder().string(); }

}  // namespace

// The new bindings are in force before the save is tried, so false means only that they were not
// written. They must still contain every known axis, because updateAxes looks each one up with
// at(), which throws when it is missing.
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
    // An empty folder stays empty, so callers can test for it; appending regardless would give
    // "/input.json" at the filesystem root.
    return d.empty() ? d : d + "/input.json";
}

std::string InputSystem::defaultControllerMappingFile() {
    std::string d = configDir();
    return d.empty() ? d : d + "/gamecontrollerdb.txt";
}

InputSystem::InputSystem(EventPump& pump, InputSettings settings)
    : pump_(pump), settings_(std::move(settings)), platform_(std::make_shared<Platform>()) {
    bindings_.loadFile(settings_.bindingsFile);
    // Creating every entry up front lets the queries tell an unknown name from an idle one, and
    // the update loops walk just these entries.
    for (const auto& n : InputBindings::axisNames()) axes_[n];
    for (const auto& n : InputBindings::buttonNames()) buttons_[n];
    // Axis names are buttons too: such a button is held while one of the axis's keys is down or
    // its stick is off centre.
    for (const auto& n : InputBindings::axisNames()) buttons_[n];

    // The pump is torn down with the other systems, possibly before us, so the
    // listener holds the queue weakly and we never reach back into the pump.
    std::weak_ptr<Platform> weak = platform_;
    pump_.subscribe([weak](const SDL_Event& e) {
        // Bounded in case frames stop coming while the platform keeps talking.
        if (auto p = weak.lock(); p && p->queue.size() < kMaxQueuedEvents) p->queue.push_back(e);
    });

    // Without devices, the pump's events, the script and the overrides still work.
    if (!settings_.openDevices) return;
    // Mappings from the environment are read by SDL itself when the subsystem starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::warning(std::string("input: no game controllers or sensors: ") + SDL_GetError());
        return;
    }
    // Tells the destructor that there is a successful init to balance.
    platform_->subsystemsOpen = true;
    // Read now, handed to SDL pad by pad as they are plugged in (see ControllerMappings.h).
    mappings_.loadFile(settings_.controllerMappingFile);
    // Controllers already plugged in arrive as device-added events, like hot-plugged ones.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        // Keyed by instance id, since the index is merely a position in SDL's current device list.
        if (SDL_Sensor* s = SDL_SensorOpen(i)) platform_->accelerometers[SDL_SensorGetInstanceID(s)] = s;
    }
#ifdef __EMSCRIPTEN__
    // The browser's SDL has no sensor driver; the page's device motion stands in.
    web::listenToDeviceMotion([this](float x, float y, float z) { feedAccelerometer(x, y, z); });
#endif
}

InputSystem::~InputSystem() {
#ifdef __EMSCRIPTEN__
    // The callback captures this, so it has to be detached before the object goes away.
    if (settings_.openDevices) web::listenToDeviceMotion(nullptr);
#endif
    // Handles are closed while their subsystems are still running, hence before the quit below.
    for (auto& [id, c] : platform_->controllers) SDL_GameControllerClose(c);
    for (auto& [id, s] : platform_->accelerometers) SDL_SensorClose(s);
    if (platform_->subsystemsOpen) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void InputSystem::warnOnce(const std::string& text) const {
    // Queries tend to be repeated every frame, so without this check one misspelt name would flood
    // the log.
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Log::warning(text);
}

int InputSystem::cachedCode(std::string_view keyName) const {
    auto it = codeCache_.find(keyName);
    if (it != codeCache_.end()) return it->second;
    int c = KeyNames::code(keyName);
    if (c < 0) warnOnce("input: no key named \"" + printable(keyName) + "\"");
    // Unknown names are cached as well, with their negative code. Past 256 names lookups still
    // work but are resolved afresh each time.
    if (codeCache_.size() < 256) codeCache_.emplace(std::string(keyName), c);
    return c;
}

// ------------------------------------------------------------------ frame

void InputSystem::beginFrame() {
    // With no current engine dt stays 0, so smoothed keys and tilt keep their values instead of
    // ramping.
    float dt = 0;
    double now = 0;
    if (Engine::hasCurrent()) {
        dt = Engine::current().unscaledDeltaTime();  // menus are paused, keys still ramp
        // Script stamps count run time, so a script goes on through a pause
        // (time scale 0.0001) instead of waiting ten thousand times as long.
        now = Engine::current().unscaledTime();
    }

    // Only the edges are cleared; keyHeld_ carries over, as a held key sends no fresh press.
    keyDown_.fill(false);
    keyUp_.fill(false);
    mouseWentDown_ = mouseWentUp_ = false;
    padPressed_ = 0;
    // Ended fingers were already reported last frame. This must come before the next step, which
    // creates new Ended ones: a tap within frame 5 shows as Began in 5, Ended in 6 and is gone in
    // 7.
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.phase == TouchPhase::Ended; }),
        fingers_.end());
    for (auto& f : fingers_) f.phase = f.liftedEarly ? TouchPhase::Ended : TouchPhase::Stationary;

    // The script acts first, so what it presses is seen in this very frame.
    if (script_) script_->run(now, *this);

    std::vector<SDL_Event> events;
    // Swapping leaves the shared queue empty, so an event that arrives during handling waits for
    // the next frame and cannot disturb the loop.
    events.swap(platform_->queue);
    for (const SDL_Event& e : events) handleEvent(e);

    // Axes come before buttons, because an axis read as a button uses the pad value computed here.
    updateAxes(dt);
    updateButtons();
    // Any press of one of its pad buttons counts, even while another of them is held.
    backPressed_ = backQueued_ || buttons_["Back"].down || (padPressed_ & padBitsOf("Back")) != 0;
    // A queued back press lasts one frame; one made after this point is seen in the next.
    backQueued_ = false;
    updatePointer();
    updateTilt(dt);
}

// Lets go of keys and the mouse button, but not pads or fingers. Just those actually held get a
// release edge, and it must be set after beginFrame has cleared the edges or nobody would see it.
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

// ------------------------------------------------------------------ queries

float InputSystem::axis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        warnOnce("input: no axis named \"" + std::string(name) + "\"");
        return 0;
    }
    // An override of 0 still wins, because presence is tested and not the value.
    if (it->second.override) return *it->second.override;
    // Keys and pad are not added: keys at 0.4 with a pad at -0.7 give -0.7.
    return strongest(it->second.keys, it->second.pad);
}

float InputSystem::axisRaw(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        warnOnce("input: no axis named \"" + std::string(name) + "\"");
        return 0;
    }
    if (it->second.override) return *it->second.override;
    // Skips the key ramp, so keys alone give exactly -1, 0 or 1; the pad part is the same as in
    // axis().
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
    // button() does the warning and returns false for the unknown name.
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
    // Zero and negative codes mean no usable key and must not reach the array.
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
    // Listeners may read the layout's key symbol instead of the scancode, so both are filled in.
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
    // NaN would pass through clamp unchanged, so non-finite values become 0 first: 3.0 gives 1,
    // infinity gives 0.
    if (value) value = std::clamp(std::isfinite(*value) ? *value : 0.0f, -1.0f, 1.0f);
    it->second.override = value;
}

void InputSystem::setButtonOverride(std::string_view name, std::optional<bool> held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        warnOnce("input: no button named \"" + std::string(name) + "\"");
        return;
    }
    // Unlike an axis override, this shows only after the next updateButtons, which also derives
    // the down and up edges from it.
    it->second.override = held;
}

void InputSystem::setTiltOverride(std::optional<float> value) {
    if (value) value = std::clamp(std::isfinite(*value) ? *value : 0.0f, -1.0f, 1.0f);
    // Read by updateTilt, so it shows from the next frame and outranks both the sensor and the
    // keys or stick.
    tiltOverride_ = value;
}

// Passing null detaches the current script.
void InputSystem::setScript(std::unique_ptr<ScriptedInput> script) { script_ = std::move(script); }

std::string InputSystem::loadScript(const std::string& path) {
    ScriptedInput::Parsed p = ScriptedInput::load(path);
    // On a parse error the script already attached stays in place.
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
    // Both axes must exist in the bindings, as at() throws otherwise.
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
