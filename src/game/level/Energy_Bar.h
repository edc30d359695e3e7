#pragma once
// A slider fuel bar that drains with scaled time while the level's clock
// runs and fails the level on its own (panel shown, time stopped) when it
// runs dry. Independent of the level run manager's fuel gauge.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class GameObject;
class Slider;

class Energy_Bar : public Behaviour {
public:
    Ref<Slider> energybar;        ///< range 0..1
    Ref<GameObject> levelfailed;  ///< failure panel
    Ref<GameObject> gameplay;     ///< in-play display
    Ref<GameObject> vhc_canvas;   ///< the vehicle's on-screen driving controls

    /// Seconds in which the full bar empties; the scene sets a positive value.
    static inline float energybartimer = 0;

    void update() override;

private:
    bool warned_ = false;
};

}  // namespace curbside
