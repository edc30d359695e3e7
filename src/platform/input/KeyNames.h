#pragma once
// Keys are identified by their position on the keyboard (so WASD stays WASD on
// any layout) and named the way the platform names them: "W", "Space",
// "Escape", "Up", "Left Shift". Names are case-insensitive.
#include <string>
#include <string_view>

namespace curbside {

class KeyNames {
public:
    /// Number of key codes; every valid code is below it.
    static constexpr int kCount = 512;
    /// The key code for a name, or -1 when no key has that name.
    static int code(std::string_view name);
    /// The platform's name for a key code ("" for an unknown one).
    static std::string name(int code);
};

}  // namespace curbside
