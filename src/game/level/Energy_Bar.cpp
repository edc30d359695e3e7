#include "game/level/Energy_Bar.h"

#include <string>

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
    // The bar is the level's clock shown another way: it runs only while the
    // clock does (from the steering choice on, not while a rewarded refill
    // plays) and stands once the level has failed.
    G_manager* gm = G_manager::Instance();
    if (gm && (!gm->isgame || gm->islevel_failed)) return;
    bar->setValue(bar->value() - Time::deltaTime() / energybartimer);

    const bool complete = gm && gm->isComplete;
    if (bar->value() == 0.0f && !complete) {
        if (GameObject* o = gameplay.get()) o->setActive(false);
        if (GameObject* o = vhc_canvas.get()) o->setActive(false);
        Time::setTimeScale(0);
        if (gm && gm->failure == LevelFailure::None) gm->failure = LevelFailure::OutOfTime;
        if (GameObject* o = levelfailed.get()) o->setActive(true);
        RunReport::setOutcome("failed");
        RunReport::setField("failure", "reason", std::string(G_manager::failureName(LevelFailure::OutOfTime)));
        RunReport::setLevel(Prefs::getInt(PrefKeys::LevelLoad));
    }
}

}  // namespace curbside
