#pragma once
// Which keys and gamepad buttons do what, and the feel of the keyboard axes.
// The player may remap any of it in a small JSON file:
//
//   { "axes":    { "Vertical": { "positive": ["Up", "W"], "negative": ["Down", "S"] } },
//     "buttons": { "Jump": ["Space"], "View": ["C"], "Pause": ["P"], "Back": ["Escape"],
//                  "MenuUp": ["Up"], "MenuSelect": ["Return"] },
//     "pad":     { "View": ["y"], "Pause": ["start"] },
//     "tilt":    { "left": ["Q"], "right": ["E"] },
//     "sticks":  { "steer": "left", "tilt": "right" },
//     "sensitivity": 3, "gravity": 3, "deadZone": 0.2 }
//
// Key names are the platform's ("Left Shift", "Keypad Enter"); gamepad
// button names are SDL's controller names (a, b, x, y, back, start, guide,
// leftshoulder, rightshoulder, leftstick, rightstick, dpup, dpdown, dpleft,
// dpright). Everything in it is optional. The file is someone's hand-edited
// text, so a bad entry is reported in the log and skipped, and a file that is
// not JSON is reported with its line and column; it never stops the game.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

/// One remappable action, for the controls page and --list-controls.
struct ActionInfo {
    const char* name;   ///< the button name in the file and in game code
    const char* label;  ///< what the player reads
};

struct AxisKeys {
    std::vector<int> positive;  ///< key codes
    std::vector<int> negative;
};

class InputBindings {
public:
    /// Arrow keys and WASD drive, Space is the handbrake, C the view, P pause,
    /// Escape back, arrows and Return in menus, Q/E tilt; the gamepad's A, B,
    /// Y, Start and d-pad likewise.
    InputBindings();

    /// The names game code may ask for.
    static const std::vector<std::string>& axisNames();  ///< "Vertical", "Horizontal"
    /// "Jump", "Back", "View", "Pause", "MenuUp", "MenuDown", "MenuLeft", "MenuRight", "MenuSelect"
    static const std::vector<std::string>& buttonNames();
    /// The buttons in the order a controls page lists them, with their labels.
    static const std::vector<ActionInfo>& buttonActions();
    static bool isAxis(std::string_view name);
    static bool isButton(std::string_view name);

    /// Applies a remap file over the current bindings. A missing file is not
    /// an error (nobody has remapped anything yet); anything else wrong is a
    /// warning in the log. Returns false when the file exists but was rejected whole.
    bool loadFile(const std::string& path);
    /// The same for text already in memory; `source` names it in warnings.
    bool loadText(std::string_view text, std::string_view source);
    /// The whole of these bindings as a remap file, which loadText reads back to the same bindings.
    std::string toJson() const;

    std::map<std::string, AxisKeys, std::less<>> axes;
    std::map<std::string, std::vector<int>, std::less<>> buttons;
    /// Gamepad buttons (the platform's controller button numbers) per button name.
    std::map<std::string, std::vector<int>, std::less<>> padButtons;
    AxisKeys tilt;  ///< negative: lean left, positive: lean right
    enum class Stick { Left, Right };
    Stick steerStick = Stick::Left;  ///< the gamepad stick whose x steers
    Stick tiltStick = Stick::Right;  ///< the gamepad stick whose x stands in for tilting
    float sensitivity = 3.0f;        ///< keyboard axis ramp toward a held key (units/s)
    float gravity = 8.0f;            ///< keyboard axis return to 0 after release (units/s): let go is let go
    float deadZone = 0.2f;           ///< stick travel ignored around the centre (0..1)

    /// True when key `code` is bound to button `name`.
    bool keyDoes(std::string_view name, int code) const;
    /// True when gamepad button `button` is bound to button `name`.
    bool padDoes(std::string_view name, int button) const;
    /// Readable names of a button's keys and of its gamepad buttons, joined by ", ".
    std::string keysOf(std::string_view name) const;
    std::string padOf(std::string_view name) const;
    /// A gamepad button's number for its name ("a", "start"), -1 for none; and back.
    static int padCode(std::string_view name);
    static std::string padName(int button);

    /// The largest remap file read; anything bigger is not a settings file.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
};

}  // namespace curbside
