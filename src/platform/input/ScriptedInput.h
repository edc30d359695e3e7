#pragma once
// A played-back input session (--input-script FILE): one command a line, each
// at a stamp of run time (seconds since the start, not slowed by a pause), run
// as if a person did it.
//
//   # comment
//   1.5 click PlayButton      press the active UI button named "PlayButton"
//   2.0 key down W            hold a key (feeds the axes like the real key)
//   4.0 key up W
//   3.0 axis Horizontal -1    hold an axis at a value until set again...
//   3.5 axis Horizontal release   ...or handed back to the devices
//   5.0 tilt 0.3              hold the tilt (or "tilt release")
//   6.0 back                  the back key
//   7.0 button down Jump      hold a named button (or "button up Jump")
//   8.0 quit                  end the run
//
// Stamps never go backwards. A script is checked whole before the run starts,
// so a typo stops the run at once instead of halfway through a level.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

class InputSystem;

enum class ScriptAction { Click, Key, Axis, Tilt, Back, Button, Quit };

struct ScriptCommand {
    double time = 0;  ///< run-time seconds since the start
    ScriptAction action = ScriptAction::Quit;
    std::string name;            ///< button, key or axis name
    bool down = false;           ///< Key, Button
    std::optional<float> value;  ///< Axis, Tilt; nullopt: release
    int line = 0;
};

class ScriptedInput {
public:
    struct Parsed {
        std::vector<ScriptCommand> commands;
        std::string error;  ///< "input script FILE:LINE: what is wrong"; empty when fine
    };
    using ClickHandler = std::function<bool(const std::string&)>;

    /// The largest script read; a bigger file is not a hand-written script.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    static Parsed parse(std::string_view text, std::string_view fileName);
    static Parsed load(const std::string& path);

    explicit ScriptedInput(std::vector<ScriptCommand> commands);

    /// Runs every command whose stamp `now` has reached.
    void run(double now, InputSystem& input);
    bool finished() const { return next_ >= commands_.size(); }
    const std::vector<ScriptCommand>& commands() const { return commands_; }

    /// The UI says how to press a button by name: true when an active,
    /// interactable button of that name took the click. Shared by every script.
    static void setClickHandler(ClickHandler handler);

private:
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
};

}  // namespace curbside
