#pragma once
// Which keys drive which named axis and button, and the feel of the keyboard
// axes. The player may remap keys in a small JSON file:
//
//   { "axes":    { "Vertical": { "positive": ["Up", "W"], "negative": ["Down", "S"] } },
//     "buttons": { "Jump": ["Space"], "Back": ["Escape"] },
//     "tilt":    { "left": ["Q"], "right": ["E"] },
//     "sensitivity": 3, "gravity": 3, "deadZone": 0.2 }
//
// Everything in it is optional. The file is someone's hand-edited text, so a
// bad entry is reported in the log and skipped; it never stops the game.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

struct AxisKeys {
    std::vector<int> positive;  ///< key codes
    std::vector<int> negative;
};

class InputBindings {
public:
    /// Arrow keys and WASD, Space to jump, Escape for back, Q/E to tilt.
    InputBindings();

    /// The names game code may ask for.
    static const std::vector<std::string>& axisNames();    ///< "Vertical", "Horizontal"
    static const std::vector<std::string>& buttonNames();  ///< "Jump", "Back"
    static bool isAxis(std::string_view name);
    static bool isButton(std::string_view name);

    /// Applies a remap file over the current bindings. A missing file is not
    /// an error (nobody has remapped anything yet); anything else wrong is a
    /// warning in the log. Returns false when the file exists but was rejected whole.
    bool loadFile(const std::string& path);
    /// The same for text already in memory; `source` names it in warnings.
    bool loadText(std::string_view text, std::string_view source);

    std::map<std::string, AxisKeys, std::less<>> axes;
    std::map<std::string, std::vector<int>, std::less<>> buttons;
    AxisKeys tilt;                    ///< negative: lean left, positive: lean right
    float sensitivity = 3.0f;         ///< keyboard axis ramp toward a held key (units/s)
    float gravity = 8.0f;             ///< keyboard axis return to 0 after release (units/s): let go is let go
    float deadZone = 0.2f;            ///< stick travel ignored around the centre (0..1)

    /// The largest remap file read; anything bigger is not a settings file.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
};

} // namespace curbside
