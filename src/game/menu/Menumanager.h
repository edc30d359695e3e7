#pragma once
// The menu scene's driver: panel flow, first-run defaults, audio switches,
// lock covers, level choice and the vehicle garage.
#include "platform/core/Component.h"

namespace curbside {

class Menumanager : public Behaviour {
public:
    /// Values of the "Sound" and "Music" switches.
    static constexpr int ON = 0;
    static constexpr int OFF = 1;

    /// Set by the level's commands just before the menu loads; the menu
    /// consumes them on its first frame (garage or main menu).
    static inline bool next = false;
    static inline bool main = false;
};

} // namespace curbside
