/*
 * Measures the car's distance each physics step and, on the first one within reach, pays the
 * bonus, reports the new total and plays the sound. The flag on the object stops a second payment,
 * while the file-wide count is shared by all balloons.
 */
#include "game/world/BalloonPickup.h"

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
int g_gained = 0;
}  // namespace

int BalloonPickup::gainedCount() { return g_gained; }

void BalloonPickup::fixedUpdate() {
    G_manager* gm = G_manager::Instance();
    GameObject* car = G_manager::car.get();
    if (gained || !gm || !car || !gm->isgame || gm->islevel_failed) return;
    const Vec3 a = car->transform().position(), b = transform().position();
    // Height is left out: a car 2 m off in x and 1.5 m in z is 2.5 m away and gains it.
    if (std::hypot(a.x - b.x, a.z - b.z) > reach) return;
    gained = true;
    Prefs::setInt(PrefKeys::Cash, Progress::addCash(Prefs::getInt(PrefKeys::Cash), kBonus));
    RunReport::setField("balloon", "gained", static_cast<long long>(++g_gained));
    if (PlaySound* p = PlaySound::Instance()) p->PlayBaloonGainSound();
}

}  // namespace curbside
