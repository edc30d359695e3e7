#include "game/ads/InhouseAd.h"

#include "platform/core/Random.h"

namespace curbside {

void InhouseAd::switchOnOne() {
    if (buttons.empty()) return;  // nothing to pick from
    if (GameObject* b = buttons[Random::range(0, static_cast<int>(buttons.size()))].get()) b->setActive(true);
}

void InhouseAd::onEnable() {
    // Buttons already on stay on until the next step clears them.
    switchOnOne();
    startRoutine(rotate());
}

void InhouseAd::onDisable() { stopAllRoutines(); }

Routine InhouseAd::rotate() {
    co_await realSeconds(kStepSeconds);
    for (auto& b : buttons)
        if (GameObject* g = b.get()) g->setActive(false);
    switchOnOne();
    // Each step begins the next one, so exactly one chain runs per enabling.
    startRoutine(rotate());
}

}  // namespace curbside
