// The platform's events, each family by a handler of its own: they change
// only what is held (keys, the mouse button, fingers, pads) and what went
// down or up since the frame began; InputUpdate.cpp reads it all once a frame.
#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/host/Screen.h"
#include "platform/input/InputSystemImpl.h"

namespace curbside {

namespace {

// SDL's axis range is -32768 to 32767, so the lowest value divides to slightly under -1 and the
// clamp brings it back.
float padValue(int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

bool& fingerSeen() {
    static bool seen = false;
    return seen;
}

}  // namespace

bool InputSystem::touchScreenInUse() {
    // Once a finger has been seen the answer stays true until setTouchSeen(false). Before that SDL
    // is asked for touch devices, but only when its video part is running.
    return fingerSeen() || (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0);
}

void InputSystem::setTouchSeen(bool seen) { fingerSeen() = seen; }

bool InputSystem::swallow(bool pad, int code) {
    auto it = std::find_if(swallowed_.begin(), swallowed_.end(),
                           [&](const Swallowed& w) { return w.pad == pad && w.code == code; });
    if (it == swallowed_.end()) return false;
    // Each entry eats one press and is then gone, so the next press of the same key or button
    // counts normally.
    swallowed_.erase(it);
    return true;
}

void InputSystem::openController(int deviceIndex) {
    if (!platform_->subsystemsOpen) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts how often a controller is opened, so the second open is paired with a close and
    // the first handle stays valid.
    if (platform_->controllers.count(id)) {
        SDL_GameControllerClose(c);  // already open: SDL reports a pad once more at start-up
        return;
    }
    platform_->controllers[id] = c;
    // Creates the pad's entry at once, so a connected pad is present before its first event.
    pads_[id];
    Log::info(std::string("input: controller connected: ") +
              (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

void InputSystem::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: handleKey(e); break;
    case SDL_WINDOWEVENT:
        // Keys released while another window has focus never reach us.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAllKeys();
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers are handled as touches
        mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handleMouseButton(e); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: handleFinger(e); break;
    case SDL_JOYDEVICEADDED: openMappedPad(e.jdevice.which); break;
    case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
    // For a removal SDL gives the instance id, while the two "added" events above give a device
    // index; the two must not be mixed up.
    case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
        // The axis number comes from the event and is checked before it is used as an index.
        if (e.caxis.axis < pads_[e.caxis.which].axes.size())
            pads_[e.caxis.which].axes[e.caxis.axis] = padValue(e.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: handlePadButton(e); break;
    case SDL_SENSORUPDATE:
        // Other sensors can send this event too; only those opened as accelerometers are passed
        // on.
        if (platform_->accelerometers.count(e.sensor.which))
            feedAccelerometer(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]);
        break;
    default: break;
    }
}

void InputSystem::handleKey(const SDL_Event& e) {
    // Auto-repeat would otherwise use up a swallow entry meant for a fresh press.
    if (e.key.repeat) return;
    int sc = static_cast<int>(e.key.keysym.scancode);
    // Scancode 0 means unknown, and the upper limit keeps the index inside the key tables.
    if (sc <= 0 || sc >= KeyNames::kCount) return;
    // A swallowed press never marks the key as held, so its later release sets no keyUp_ either.
    if (e.type == SDL_KEYDOWN && swallow(false, sc)) return;
    if (e.type == SDL_KEYDOWN) {
        // Down and up are separate marks, so a tap that starts and ends between two frames leaves
        // both set.
        if (!keyHeld_[sc]) keyDown_[sc] = true;
        keyHeld_[sc] = true;
    } else {
        if (keyHeld_[sc]) keyUp_[sc] = true;
        keyHeld_[sc] = false;
    }
}

void InputSystem::handleMouseButton(const SDL_Event& e) {
    // SDL also makes mouse events out of touches; counting them here would report the same finger
    // twice.
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (!mouseHeld_) mouseWentDown_ = true;
        mouseHeld_ = true;
    } else {
        if (mouseHeld_) mouseWentUp_ = true;
        mouseHeld_ = false;
    }
}

void InputSystem::handleFinger(const SDL_Event& e) {
    fingerSeen() = true;
    // Finger positions come normalised to the window.
    float w = Screen::width() > 0 ? static_cast<float>(Screen::width()) : 1.0f;
    // A size of zero falls back to 1. In a window 800 wide, a finger at 0.25 lands at x = 200.
    float h = Screen::height() > 0 ? static_cast<float>(Screen::height()) : 1.0f;
    ScreenPoint p{std::clamp(e.tfinger.x, 0.0f, 1.0f) * w, std::clamp(e.tfinger.y, 0.0f, 1.0f) * h};
    int64_t id = e.tfinger.fingerId;
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    if (e.type == SDL_FINGERDOWN) {
        // A second press with the same id replaces the old finger, so an id is listed at most
        // once. Beyond 32 fingers new ones are dropped, and their later events find no entry.
        if (it != fingers_.end()) fingers_.erase(it);
        if (fingers_.size() < 32) fingers_.push_back({id, p, TouchPhase::Began, false});
    } else if (it != fingers_.end()) {
        it->position = p;
        if (e.type == SDL_FINGERMOTION) {
            // A finger still in Began moves without changing phase, so the start of the touch is
            // not lost to an early motion event.
            if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
        } else if (it->phase == TouchPhase::Began) {
            it->liftedEarly = true;  // let the press be seen before the release
        } else {
            it->phase = TouchPhase::Ended;
        }
    }
}

void InputSystem::openMappedPad(int deviceIndex) {
    // A pad SDL knows no mapping for, but the player's file does: SDL
    // takes the mapping now, and the pad opens as a controller.
    if (platform_->subsystemsOpen && mappings_.size() > 0 && !SDL_IsGameController(deviceIndex)) {
        // 32 hex digits and the closing NUL.
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
        // SDL answers 1 for a mapping added, 0 for one updated and -1 for an error, so 0 counts as
        // success.
        if (const std::string* line = mappings_.find(guid); line && SDL_GameControllerAddMapping(line->c_str()) >= 0)
            openController(deviceIndex);
    }
}

void InputSystem::closeController(int32_t instanceId) {
    auto it = platform_->controllers.find(instanceId);
    if (it != platform_->controllers.end()) {
        SDL_GameControllerClose(it->second);
        platform_->controllers.erase(it);
        Log::info("input: controller disconnected");
    }
    pads_.erase(instanceId);  // a pad gone mid-turn must not keep steering
}

void InputSystem::handlePadButton(const SDL_Event& e) {
    // Shifting a 32-bit value by 32 or more is undefined, so higher button numbers stop here.
    // Button 3 becomes the bit 8.
    if (e.cbutton.button >= 32) return;
    if (e.type == SDL_CONTROLLERBUTTONDOWN && swallow(true, e.cbutton.button)) return;
    uint32_t b = 1u << e.cbutton.button;
    Pad& pad = pads_[e.cbutton.which];
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        pad.buttons |= b;
        // Pressed bits of all pads share this one mask. The release below clears only the held
        // bit, so a tap shorter than a frame still shows as a press.
        padPressed_ |= b;
    } else {
        pad.buttons &= ~b;
    }
}

}  // namespace curbside
