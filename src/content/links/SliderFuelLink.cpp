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
    // The limit is known once the run manager has started the level.
    if (!timed_ && m->maxFuel > 0) {
        Energy_Bar::energybartimer = m->maxFuel + kSliderFuelSpare;
        lastTime_ = m->set_time;
        timed_ = true;
    }
    // A refill puts the clock back: the bar goes back up with it.
    if (m->set_time > lastTime_ + 0.5f && m->maxFuel > 0)
        if (Slider* s = b->energybar.get())
            s->setValueWithoutNotify((m->set_time + kSliderFuelSpare) / Energy_Bar::energybartimer);
    lastTime_ = m->set_time;
}

}  // namespace curbside::content
