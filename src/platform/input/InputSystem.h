#pragma once
// The input service: gathers keyboard, mouse, touch, game controllers and the
// accelerometer from the event pump and turns them, once per frame, into the
// named axes and buttons that game code reads through `Input`.
//
// Events may arrive at any time (the pump, a test, the input script); they are
// queued and applied together at the start of the next frame, so a press is
// seen for exactly one frame as "down" whatever the frame rate.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/ControllerMappings.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/KeyNames.h"

union SDL_Event;

namespace curbside {

class EventPump;
class ScriptedInput;

struct InputSettings {
    /// Key remap file; empty: the built-in bindings only.
    std::string bindingsFile;
    /// Extra game-controller mappings (one mapping a line, the platform's
    /// format); empty: none. The SDL_GAMECONTROLLERCONFIG and
    /// SDL_GAMECONTROLLERCONFIG_FILE variables are honoured as well.
    std::string controllerMappingFile;
    /// Open game controllers and sensors. Off in headless runs and tests so
    /// that whatever is plugged into the machine cannot steer them.
    bool openDevices = true;
};

class InputSystem : public EngineSystem {
public:
    InputSystem(EventPump& pump, InputSettings settings = {});
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// `$XDG_CONFIG_HOME/curbside/input.json` (or under ~/.config).
    static std::string defaultBindingsFile();
    /// A touch screen is there, or a finger has touched this run: the on-screen controls' keyboard and
    /// gamepad mode shows them from then on.
    static bool touchScreenInUse();
    /// Forgets (or fakes) a finger seen this run, for tests.
    static void setTouchSeen(bool seen);
    /// `$XDG_CONFIG_HOME/curbside/gamecontrollerdb.txt` (or under ~/.config).
    static std::string defaultControllerMappingFile();

    void beginFrame() override;

    // --- what `Input` reads ----------------------------------------------
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    bool key(std::string_view keyName) const;
    bool keyDown(std::string_view keyName) const;
    /// Some key went down this frame.
    bool anyKeyDown() const;
    bool keyUp(std::string_view keyName) const;
    bool backPressed() const { return backPressed_; }
    /// Something on top of the game (an advertisement) took this frame's back
    /// press; nothing after it sees the press.
    void consumeBack() { backPressed_ = false; }
    ScreenPoint pointerPosition() const { return pointer_; }
    bool pointerDown() const { return pointerDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }
    const std::vector<Touch>& touches() const { return touches_; }
    float tilt() const { return tilt_; }

    // --- sources other than the platform's events ----------------------
    /// Presses or releases a key as the keyboard would (through the event
    /// pump, so every listener sees it). False for an unknown key name.
    bool pressKey(std::string_view keyName, bool down);
    /// The back key, as if pressed and released within this frame.
    void pressBack();
    /// Holds the axis at `value` (-1..1) until cleared; key smoothing is bypassed.
    void setAxisOverride(std::string_view name, std::optional<float> value);
    /// Holds a named button down or up until cleared (nullopt hands it back).
    void setButtonOverride(std::string_view name, std::optional<bool> held);
    /// Holds the tilt at `value` (-1..1) until cleared.
    void setTiltOverride(std::optional<float> value);
    /// An accelerometer reading in m/s^2 (the platform's sensor events end up here).
    void feedAccelerometer(float x, float y, float z);

    /// Commands to run as scaled time passes; replaces any earlier script.
    void setScript(std::unique_ptr<ScriptedInput> script);
    ScriptedInput* script() const { return script_.get(); }
    /// Reads and attaches a script file. Returns the error text ("input
    /// script FILE:LINE: ...") or an empty string on success.
    std::string loadScript(const std::string& path);

    const InputBindings& bindings() const { return bindings_; }
    /// New bindings from now on (the remap screen's), and written to the bindings file as a whole remap
    /// file (beside it and renamed in); false, with a log line, when it cannot be written.
    bool rebindAndSave(const InputBindings& b);
    /// The next press of this key (scancode) or pad button is not seen as input: the UI took it for a
    /// remap, so Escape there is not also Back.
    void swallowNextPress(bool pad, int code) { swallowed_.push_back({pad, code}); }
    /// The bindings in readable form, one control a line (for --list-controls).
    std::string describeControls() const;

private:
    struct Platform;  // queued events, controller and sensor handles: kept out of this header
    struct Pad {
        std::array<float, 6> axes{};  ///< left x/y, right x/y (-1..1), left/right trigger (0..1)
        uint32_t buttons = 0;         ///< a bit per button
    };
    struct AxisState {
        float keys = 0;     ///< smoothed keyboard part
        float keysRaw = 0;  ///< -1, 0 or 1
        float pad = 0;      ///< strongest stick or trigger, dead zone applied
        std::optional<float> override;
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
        std::optional<bool> override;
    };
    struct Finger {
        int64_t id = 0;
        ScreenPoint position;
        TouchPhase phase = TouchPhase::Began;
        bool liftedEarly = false;  ///< lifted in the frame it went down: ends next frame
    };

    void handleEvent(const SDL_Event& e);
    // One family of events each (InputEvents.cpp).
    void handleKey(const SDL_Event& e);
    void handleMouseButton(const SDL_Event& e);
    void handleFinger(const SDL_Event& e);
    void handlePadButton(const SDL_Event& e);
    /// A joystick plugged in that SDL has no mapping for but the player's file has.
    void openMappedPad(int deviceIndex);
    void releaseAllKeys();
    void updateAxes(float dt);
    void updateButtons();
    uint32_t padBitsOf(std::string_view name) const;
    void updatePointer();
    void updateTilt(float dt);
    float padAxis(std::string_view axisName) const;
    bool anyHeld(const std::vector<int>& codes) const;
    bool anyWentDown(const std::vector<int>& codes) const;
    int cachedCode(std::string_view keyName) const;
    void warnOnce(const std::string& text) const;
    void openController(int deviceIndex);
    void closeController(int32_t instanceId);

    EventPump& pump_;
    InputSettings settings_;
    ControllerMappings mappings_;
    InputBindings bindings_;
    std::shared_ptr<Platform> platform_;  // shared with the pump's listener, which may outlive us
    std::unique_ptr<ScriptedInput> script_;

    std::array<bool, KeyNames::kCount> keyHeld_{};
    std::array<bool, KeyNames::kCount> keyDown_{};
    std::array<bool, KeyNames::kCount> keyUp_{};

    std::map<int32_t, Pad> pads_;  ///< by controller instance id
    uint32_t padPressed_ = 0;      ///< buttons that went down on any pad this frame

    std::map<std::string, AxisState, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;

    bool backPressed_ = false;
    struct Swallowed {
        bool pad;
        int code;
    };
    std::vector<Swallowed> swallowed_;
    bool swallow(bool pad, int code);
    bool backQueued_ = false;

    ScreenPoint mouse_;
    bool mouseHeld_ = false, mouseWentDown_ = false, mouseWentUp_ = false;
    ScreenPoint pointer_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;

    float tilt_ = 0;
    float deviceTilt_ = 0;  ///< smoothed Q/E and right stick
    std::optional<float> tiltOverride_;
    std::optional<float> accelTilt_;  ///< filtered sensor reading, once one arrived

    mutable std::map<std::string, int, std::less<>> codeCache_;
    mutable std::vector<std::string> warned_;
};

}  // namespace curbside
