#pragma once
// Under the slider-fuel level's root: swaps the gauge for the bar when the
// level starts, sets the bar's drain from the level's time limit, and
// follows refills.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Energy_Bar;
class G_manager;
class GameObject;
}  // namespace curbside

namespace curbside::content {

inline constexpr float kSliderFuelSpare = 2.0f;  ///< s the bar outlasts the clock by

class SliderFuelLink : public Behaviour {
public:
    Ref<G_manager> gm;
    Ref<Energy_Bar> bar;
    Ref<GameObject> gauge;      ///< the gauge's own fill, hidden in this level
    Ref<GameObject> sliderObj;  ///< shown in this level only

    void start() override;
    void update() override;

private:
    float lastTime_ = 0;
    bool timed_ = false;
};

}  // namespace curbside::content
