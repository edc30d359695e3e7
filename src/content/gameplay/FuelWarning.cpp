#include "content/gameplay/FuelWarning.h"

#include "game/level/G_manager.h"

namespace curbside::content {

// A limit belongs to the worse band: with 20 and 10, exactly 20 is Low and exactly 10 is Critical.
FuelBand FuelWarning::band(float secondsLeft, float yellowAt, float redAt) {
    if (secondsLeft > yellowAt) return FuelBand::Full;
    if (secondsLeft > redAt) return FuelBand::Low;
    return FuelBand::Critical;
}

void FuelWarning::lateUpdate() {
    G_manager* gm = G_manager::Instance();
    if (!gm) return;
    const LevelClock clock = gm->clock();
    if (!clock.started()) return;  // no clock yet
    band_ = band(clock.secondsLeft, clock.yellowAt, clock.redAt);
    // Real time: a paused level's warning still blinks.
    blink_ += Engine::current().unscaledDeltaTime();
    if (blink_ >= blinkPeriod) blink_ -= blinkPeriod * static_cast<float>(static_cast<int>(blink_ / blinkPeriod));
    const bool critical = band_ == FuelBand::Critical;
    // LOW belongs to the last band only: at 75 % the tank is not low, and
    // the refill offer that comes with the yellow band says enough there.
    if (GameObject* t = lowTag.get()) t->setActive(critical && blink_ < blinkPeriod / 2);
    if (GameObject* b = badge.get()) b->setActive(critical);
    if (Palette::colourSafe())
        if (Image* f = fill.get()) f->color = Palette::fuel(band_, true);
}

}  // namespace curbside::content
