/*
 * Tests the car's ground distance each physics step while the level runs; a hit raises the level's
 * count, the stored cash and the count shared by all coins, then switches the coin off.
 */
#include "game/world/CoinPickup.h"

#include <cmath>

#include "game/audio/PlaySound.h"
#include "game/level/G_manager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Progress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/host/RunReport.h"
#include "platform/prefs/Prefs.h"

namespace curbside {

namespace {
int g_collected = 0;
}  // namespace

int CoinPickup::collected() { return g_collected; }

void CoinPickup::fixedUpdate() {
    G_manager* gm = G_manager::Instance();
    GameObject* car = G_manager::car.get();
    // Only while the clock runs: not during the steering choice, nor after the end.
    if (!gm || !car || !gm->isgame || gm->islevel_failed) return;
    const Vec3 a = car->transform().position(), b = transform().position();
    if (std::hypot(a.x - b.x, a.z - b.z) > reach) return;
    ++gm->coins;
    Prefs::setInt(PrefKeys::Cash, Progress::addCash(Prefs::getInt(PrefKeys::Cash), kBonus));
    ++g_collected;
    RunReport::setField("coins", "collected", static_cast<long long>(g_collected));
    if (PlaySound* p = PlaySound::Instance()) p->PlayCollectSound();
    // No flag records the pickup, so a coin left active would pay again on each step the car stays
    // within reach.
    gameObject().setActive(false);
}

}  // namespace curbside
