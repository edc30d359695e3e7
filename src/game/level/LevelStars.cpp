/*
 * Compares the car's velocity between physics steps and counts a jump above bumpSpeedChange as a
 * bump, with a crash sound. The count and the last result are shared by the whole class, so the
 * static functions need no instance; start clears both for a new run. record reads the count when
 * called, stores the result for last() and writes the stars to the run report.
 */
#include "game/level/LevelStars.h"

#include <algorithm>

#include "game/audio/PlaySound.h"
#include "game/level/G_manager.h"
#include "game/progress/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/RunReport.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {
LevelStars::Result g_last;
int g_bumps = 0;
constexpr float kParkingDrag = 100.0f;  // above this the car is held by a zone, not stopped by a crash
}  // namespace

// With 60 of 100 seconds left, no bump gives three stars, one or two bumps give two, and three
// bumps give one. A limit of zero or less gives one star and avoids the division.
int LevelStars::starsFor(float timeLeft, float limit, int bumps) {
    if (limit <= 0) return 1;
    const float share = timeLeft / limit;
    if (share >= 0.5f && bumps == 0) return 3;
    if (share >= 0.25f && bumps <= 2) return 2;
    return 1;
}

LevelStars::Result LevelStars::record(float timeLeft, float limit) {
    Result r;
    r.level = Prefs::getInt(PrefKeys::LevelLoad);
    r.timeLeft = std::max(0.0f, timeLeft);
    r.bumps = g_bumps;
    r.stars = starsFor(r.timeLeft, limit, r.bumps);
    r.best = r.stars;
    if (const auto key = PrefKeys::levelStars(r.level)) {
        // The stored value is clamped before comparing, so an out-of-range 7 counts as 3 and is
        // written back as 3.
        r.best = std::max(r.stars, std::clamp(Prefs::getInt(*key), 0, 3));
        if (r.best != Prefs::getInt(*key)) Prefs::setInt(*key, r.best);
    }
    g_last = r;
    RunReport::setField("stars", "stars", static_cast<long long>(r.stars));
    RunReport::setField("stars", "bumps", static_cast<long long>(r.bumps));
    RunReport::setField("stars", "time_left_seconds", static_cast<double>(r.timeLeft));
    return r;
}

const LevelStars::Result& LevelStars::last() { return g_last; }

int LevelStars::best(int level) {
    const auto key = PrefKeys::levelStars(level);
    return key ? std::clamp(Prefs::getInt(*key), 0, 3) : 0;
}

int LevelStars::bumps() { return g_bumps; }

// With the default settings a change of 7.5 m/s gives 0.25 + 0.75 * 4.5 / 9 = 0.625. The floor on
// span prevents a division by zero when both thresholds are equal.
float LevelStars::crashVolume(float change) const {
    const float span = std::max(loudCrash - bumpSpeedChange, 0.1f);
    return std::clamp(0.25f + 0.75f * (change - bumpSpeedChange) / span, 0.25f, 1.0f);
}

void LevelStars::start() {
    g_bumps = 0;
    g_last = Result{};
}

void LevelStars::fixedUpdate() {
    GameObject* car = G_manager::car.get();
    Rigidbody* body = car ? car->getComponent<Rigidbody>() : nullptr;
    const VehicleController* vc = car ? car->getComponent<VehicleController>() : nullptr;
    // Only while the player drives: not before the engine runs, in a zone's hold or once frozen.
    if (!body || !vc || !vc->enabled() || !vc->engineRunning() || body->drag > kParkingDrag) {
        // Forgetting the last velocity keeps the first step after a hold from being compared with
        // a speed from before it.
        haveLast_ = false;
        return;
    }
    const Vec3 v = body->velocity();
    const float change = haveLast_ ? (v - lastVelocity_).length() : 0.0f;
    if (change > bumpSpeedChange) {
        const double now = Engine::current().time();
        // One impact is heard once, however many steps its contact lasts.
        if (now - lastBumpAt_ > bumpGap) {
            ++g_bumps;
            if (PlaySound* p = PlaySound::Instance()) p->PlayCrashSound(crashVolume(change));
        }
        // Renewed by uncounted jolts too, so a new bump needs more than bumpGap seconds without
        // one.
        lastBumpAt_ = now;
    }
    lastVelocity_ = v;
    haveLast_ = true;
}

}  // namespace curbside
