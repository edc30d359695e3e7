/*
 * Lowers a slider a little each frame and, once it reads zero on a level not yet complete, stops
 * time and swaps the play display for the failure panel.
 */
#include "game/level/Energy_Bar.h"

#include "game/level/G_manager.h"
#include "platform/host/RunReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"
#include "platform/ui/Slider.h"

namespace curbside {

void Energy_Bar::update() {
    Slider* bar = energybar.get();
    if (!bar) return;
    // Without a positive drain time the bar would divide by zero; leave it full.
    if (!(energybartimer > 0)) {
        if (!warned_) Log::warning("Energy_Bar: energybartimer is not positive, the bar does not drain");
        warned_ = true;
        return;
    }
    // With energybartimer at 50 and a frame of 0.02 s, the bar loses 0.0004, so a full bar lasts
    // 2500 such frames.
    bar->setValue(bar->value() - Time::deltaTime() / energybartimer);

    G_manager* gm = G_manager::Instance();
    const bool complete = gm && gm->isComplete;
    // Comparing with exactly zero relies on the slider stopping at the low end of its range.
    if (bar->value() == 0.0f && !complete) {
        if (GameObject* o = gameplay.get()) o->setActive(false);
        if (GameObject* o = vhc_canvas.get()) o->setActive(false);
        Time::setTimeScale(0);
        if (GameObject* o = levelfailed.get()) o->setActive(true);
        RunReport::setOutcome("failed");
        RunReport::setLevel(Prefs::getInt(PrefKeys::LevelLoad));
    }
}

} // namespace curbside
