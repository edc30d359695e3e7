#include "game/world/TrafficCensus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/level/G_manager.h"
#include "game/world/Car_Instantiate.h"
#include "game/world/NavigationScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Log.h"
#include "platform/host/RunReport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace curbside {

namespace {
TrafficCensus::Totals g_totals;
constexpr double kPublishPeriod = 0.5;  // s of run time between report updates

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

const TrafficCensus::Totals& TrafficCensus::totals() { return g_totals; }
void TrafficCensus::resetTotals() { g_totals = Totals{}; }

void TrafficCensus::publish() {
    RunReport::setField("traffic", "spawned", g_totals.spawned);
    RunReport::setField("traffic", "removed", g_totals.removed);
    RunReport::setField("traffic", "mean_speed", std::round(g_totals.meanSpeed() * 100.0) / 100.0);
    RunReport::setField("traffic", "longest_still_seconds", std::round(g_totals.longestStill * 10.0) / 10.0);
    RunReport::setField("traffic", "player_struck", g_totals.playerStruck);
}

bool TrafficCensus::heldByPlayer(const Tracked& t, Vec3 player) const {
    const Transform& tr = t.car->transform();
    const Vec3 fwd = flat(tr.forward());
    const Vec3 rel = flat(player) - flat(tr.position());
    const float ahead = Vec3::dot(rel, fwd);
    // The second vector is fwd turned a quarter circle on the ground, so the dot product is the
    // sideways offset. For a level car facing +z, a player 2 m to the right and 5 m in front gives
    // aside 2 and ahead 5.
    const float aside = std::fabs(Vec3::dot(rel, Vec3{fwd.z, 0, -fwd.x}));
    return ahead > 0 && ahead < holdAhead && aside < holdAside;
}

void TrafficCensus::fixedUpdate() {
    const float dt = Engine::current().deltaTime();
    GameObject* player = G_manager::car.get();
    Rigidbody* body = player ? player->getComponent<Rigidbody>() : nullptr;
    const std::vector<BodyContact> contacts = body ? Physics::contactsOf(*body) : std::vector<BodyContact>{};
    for (Tracked& t : cars_) {
        if (!t.car || t.car->destroyPending()) continue;
        // Its speed over the ground in the step the contacts come from (the
        // agents move their cars after this, just before each physics step);
        // a car just placed drops onto the road, which is no drive at anyone.
        const Vec3 now = flat(t.car->transform().position());
        const Vec3 velocity = t.stepped && dt > 0 ? (now - t.stepLast) * (1.0f / dt) : Vec3{};
        t.stepLast = now;
        t.stepped = true;
        const Rigidbody* own = t.car->getComponent<Rigidbody>();
        auto c = std::find_if(contacts.begin(), contacts.end(), [&](const BodyContact& k) { return k.other == own; });
        const bool touching = own && c != contacts.end();
        if (touching && !t.touching) {
            // The normal points from the player's car toward this one.
            const float closing = -Vec3::dot(velocity, c->normal);
            if (closing > strikeSpeed) {
                ++g_totals.playerStruck;
                Log::info("traffic: " + t.car->name + " struck the player's car at " +
                          std::to_string(static_cast<int>(std::lround(closing * 3.6f))) + " km/h");
            }
        }
        t.touching = touching;
    }
}

void TrafficCensus::lateUpdate() {
    const float dt = Engine::current().deltaTime();
    Car_Instantiate* s = spawner.get();

    // Cars gone since the last look were removed; new ones were spawned.
    std::erase_if(cars_, [](const Tracked& t) {
        if (t.car) return false;
        ++g_totals.removed;
        return true;
    });
    if (s)
        for (const Ref<GameObject>& ref : s->Instantiated_Cars) {
            GameObject* car = ref.get();
            if (!car) continue;
            const bool known =
                std::any_of(cars_.begin(), cars_.end(), [&](const Tracked& t) { return t.car.get() == car; });
            if (known) continue;
            ++g_totals.spawned;
            // Measured from its next frame: the first one drops it onto the road.
            Tracked t;
            t.car = car;
            t.last = flat(car->transform().position());
            cars_.push_back(t);
        }

    GameObject* player = G_manager::car.get();
    for (Tracked& t : cars_) {
        if (t.car->destroyPending()) continue;
        const Vec3 now = flat(t.car->transform().position());
        const float moved = (now - t.last).length();
        t.last = now;
        if (dt <= 0) continue;
        g_totals.metres += moved;
        g_totals.carSeconds += dt;
        t.moving = moved / dt >= stillSpeed;
        // Held by the player: waiting for its car, by the car's own say or by where the player stands.
        const NavigationScript* nav = t.car->getComponent<NavigationScript>();
        t.held = !t.moving && player &&
            ((nav && nav->yieldingToPlayer()) || heldByPlayer(t, player->transform().position()));
    }
    // A car queued behind one the player holds is held by the player too.
    for (bool changed = true; changed;) {
        changed = false;
        for (Tracked& t : cars_) {
            if (t.moving || t.held || t.car->destroyPending()) continue;
            for (const Tracked& o : cars_) {
                if (!o.held || &o == &t || o.car->destroyPending()) continue;
                const Vec3 fwd = flat(t.car->transform().forward());
                const Vec3 rel = o.last - t.last;
                if (Vec3::dot(rel, fwd) > 0 && rel.length() < queueGap) {
                    t.held = changed = true;
                    break;
                }
            }
        }
    }
    for (Tracked& t : cars_) {
        if (t.moving || t.held) {
            t.still = 0;
            continue;
        }
        t.still += dt;
        g_totals.longestStill = std::max(g_totals.longestStill, static_cast<double>(t.still));
    }

    const double runTime = Engine::current().unscaledTime();
    if (runTime - lastPublish_ >= kPublishPeriod) {
        lastPublish_ = runTime;
        publish();
    }
}

void TrafficCensus::onDestroy() { publish(); }

}  // namespace curbside
