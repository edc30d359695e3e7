#pragma once
// What game code reads of the player's hands: named axes and buttons, raw keys,
// the back key, pointer and touches, and the device tilt. All values belong to
// the current frame; they change only at the start of the next frame. With no
// input system running every value is neutral (0, false, empty).
#include <cstdint>
#include <string_view>
#include <vector>

namespace curbside {

/// A position in window pixels, origin at the top left.
struct ScreenPoint {
    float x = 0, y = 0;
    constexpr bool operator==(const ScreenPoint&) const = default;
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int64_t id = 0;        ///< stable while the finger stays down
    ScreenPoint position;  ///< window pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// "Vertical" or "Horizontal" in -1..1, smoothed the way a driver expects
    /// from keys; sticks and triggers pass through raw (beyond their dead zone).
    static float getAxis(std::string_view name);
    /// The same without keyboard smoothing: -1, 0 or 1 from keys.
    static float getAxisRaw(std::string_view name);

    /// Held this frame. An axis name counts as a button held while any of its
    /// keys is held (or its stick is off centre).
    static bool getButton(std::string_view name);
    /// Went down this frame (true for exactly one frame).
    static bool getButtonDown(std::string_view name);
    /// Came up this frame (true for exactly one frame).
    static bool getButtonUp(std::string_view name);

    /// Raw keys by name: "W", "Space", "Escape", "Q", "E", "C", "Up", "Left Shift", ...
    static bool getKey(std::string_view keyName);
    static bool getKeyDown(std::string_view keyName);
    static bool getKeyUp(std::string_view keyName);
    /// Any key at all went down this frame ("press any key").
    static bool anyKeyDown();

    /// The back key (Escape, a gamepad's back or east button) went down this frame.
    static bool backPressed();

    /// The mouse, or the first finger on a touch screen.
    static ScreenPoint pointerPosition();
    static bool pointerDown();  ///< pressed this frame
    static bool pointerHeld();
    static bool pointerUp();  ///< released this frame

    /// Every finger on the screen this frame; an ended touch is listed for one frame.
    static const std::vector<Touch>& touches();

    /// Steering tilt in -1..1 (negative left): the accelerometer where the
    /// device has one, otherwise Q/E or the right stick, smoothed.
    static float tilt();
};

}  // namespace curbside
