#pragma once
// One level shows its fuel as a slider bar (Energy_Bar) in place of the
// gauge: the bar drains on its own, a little slower than the level's clock,
// so the level run manager's own running-out (with its advert and report)
// always comes first; a refill fills the bar again with the clock.
#include "content/links/SliderFuelLink.h"  // kSliderFuelSpare

namespace curbside {
class G_manager;
class GameObject;
}  // namespace curbside

namespace curbside::content {

struct HudObjects;

/// Puts the slider bar over the fuel gauge, live only while `levelRoot` is.
void addSliderFuelBar(const HudObjects& hud, GameObject* levelRoot, G_manager* gm);

}  // namespace curbside::content
