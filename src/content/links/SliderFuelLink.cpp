#include "content/links/SliderFuelLink.h"

#include "game/level/Energy_Bar.h"
#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"

namespace curbside::content {

void SliderFuelLink::start() {
    if (GameObject* g = gauge.get()) g->setActive(false);
    if (GameObject* s = sliderObj.get()) s->setActive(true);
}

void SliderFuelLink::update() {
    G_manager* m = gm.get();
    Energy_Bar* b = bar.get();
    if (!m || !b) return;
    const LevelClock clock = m->clock();
    // The limit is known once the run manager has started the level.
    if (!timed_ && clock.started()) {
        Energy_Bar::energybartimer = clock.limit + kSliderFuelSpare;
        lastTime_ = clock.secondsLeft;
        timed_ = true;
    }
    // A refill puts the clock back: the bar goes back up with it.
    if (clock.secondsLeft > lastTime_ + 0.5f && clock.started())
        if (Slider* s = b->energybar.get())
            s->setValueWithoutNotify((clock.secondsLeft + kSliderFuelSpare) / Energy_Bar::energybartimer);
    lastTime_ = clock.secondsLeft;
}

}  // namespace curbside::content
