#pragma once
// One level shows its fuel as a slider bar (Energy_Bar) in place of the
// gauge: the bar drains on its own, a little slower than the level's clock,
// so the level run manager's own running-out (with its advert and report)
// always comes first; a refill fills the bar again with the clock.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Energy_Bar;
class G_manager;
class GameObject;
class Slider;
} // namespace curbside

namespace curbside::content {

struct HudObjects;

inline constexpr int kSliderFuelLevel = 6;  ///< the level that has it
inline constexpr float kSliderFuelSpare = 2.0f;  ///< s the bar outlasts the clock by

/// Puts the slider bar over the fuel gauge, live only while `levelRoot` is.
void addSliderFuelBar(const HudObjects& hud, GameObject* levelRoot, G_manager* gm);

/// Under the level root: swaps the gauge for the bar when the level starts,
/// sets the bar's drain from the level's time limit, and follows refills.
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

} // namespace curbside::content
