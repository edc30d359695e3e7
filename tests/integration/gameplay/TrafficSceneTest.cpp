// Traffic in the real gameplay scene: every level's spawner on its chain
// round its circuit of roads, cars driving their lane near the player and
// keeping on the move, and a car holding for the player's car in its way.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/gameplay/Traffic.h"
#include "game/world/Car_Instantiate.h"
#include "game/world/NavigationScript.h"
#include "game/world/TrafficCensus.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"

namespace curbside::testing {
namespace {

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class TrafficSceneTest : public GameplaySceneTest {
protected:
    Car_Instantiate* spawner() const {
        GameObject* o = engine->find("TrafficSpawner");
        return o ? o->getComponent<Car_Instantiate>() : nullptr;
    }
    std::vector<GameObject*> traffic() const {
        std::vector<GameObject*> out;
        for (GameObject* o : findObjectsWithTag("Traffic_Car"))
            if (!o->destroyPending()) out.push_back(o);
        return out;
    }
    /// Horizontal distance from `p` to the chain's line (the road's centre line).
    float offCentre(const Car_Instantiate& s, Vec3 p) const {
        float best = 1e9f;
        for (size_t k = 2; k < s.checkPoints.size(); ++k) {
            const Vec3 a = s.checkPoints[k - 1]->position(), b = s.checkPoints[k]->position();
            const Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
            const float t = std::clamp(Vec3::dot(ap, ab) / std::max(Vec3::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, (ap - ab * t).length());
        }
        return best;
    }
};

TEST_F(TrafficSceneTest, EveryLevelHasCarsDrivingTheirLaneNearThePlayerAndKeepingOnTheMove) {
    std::vector<int> density;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Log::clear();
        Prefs::setStore(std::make_unique<PrefStore>());
        TrafficCensus::resetTotals();
        play(level);
        ASSERT_NE(car(), nullptr);
        EXPECT_TRUE(engine->system<NavigationSystem>()->hasMesh());
        Car_Instantiate* s = spawner();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->transform().isChildOf(&engine->find("Level" + std::to_string(level))->transform()));
        EXPECT_EQ(s->checkPoints.size(), 91u) << "the root and three times round the circuit in 30 stretches";
        EXPECT_EQ(s->playerCar.get(), car());
        density.push_back(s->totalCars);
        // The chain starts beside the player's spawn point.
        EXPECT_LT(flatDistance(s->checkPoints[1]->position(), car()->transform().position()), 18.0f);
        // The player's car waits in the west block's car park aisle, out of every lane.
        car()->transform().setPosition({-22, 0.1f, 15});
        carBody()->setVelocity({0, 0, 0});

        // Keyed by handle: a car destroyed and a new one built in its memory are two cars.
        using Key = std::pair<uint32_t, uint32_t>;
        auto key = [](const GameObject* c) { return Key{c->handleSlot(), c->handleGeneration()}; };
        std::map<Key, Vec3> firstSeen, lastSeen;
        std::map<Key, int> framesSeen;
        std::map<Key, bool> routed;
        for (int f = 0; f < 60 * 12; ++f) {
            frames(1);
            const std::vector<GameObject*> cars = traffic();
            ASSERT_EQ(static_cast<int>(cars.size()), s->j) << "frame " << f;
            ASSERT_LE(s->j, 8);
            for (GameObject* c : cars) {
                if (!firstSeen.count(key(c))) firstSeen[key(c)] = c->transform().position();
                lastSeen[key(c)] = c->transform().position();
                routed[key(c)] = !c->getComponent<NavigationScript>()->checkPoints.empty();
                // A car that has outlived its first frame is near the player and on the lane.
                if (++framesSeen[key(c)] > 2) {
                    EXPECT_LT(flatDistance(c->transform().position(), car()->transform().position()), 60.0f);
                    EXPECT_TRUE(engine->system<NavigationSystem>()->onSurface(c->transform().position()))
                        << "on the road";
                    EXPECT_LT(std::fabs(c->transform().position().y), 0.4f) << "on the road";
                }
            }
        }
        // Cars spawned far off go at once; the ones near the player stay while
        // their route keeps them within 60 m, and they drive it.
        int stayed = 0, drove = 0;
        for (const auto& [k, n] : framesSeen) {
            if (n < 60 * 3) continue;
            ++stayed;
            drove += flatDistance(lastSeen[k], firstSeen[k]) > 5.0f;
            EXPECT_TRUE(routed[k]) << "a car that stays has a route";
        }
        EXPECT_GE(stayed, 1) << "some traffic stays about the player";
        EXPECT_EQ(drove, stayed) << "and it drives";
        // Standing still here the player holds nobody up: the cars keep going.
        const TrafficCensus::Totals& t = TrafficCensus::totals();
        EXPECT_GT(t.spawned, 0);
        EXPECT_GE(t.meanSpeed(), 4.0);
        EXPECT_LE(t.longestStill, 3.0);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }
    // Busier streets level by level.
    EXPECT_TRUE(std::is_sorted(density.begin(), density.end()));
    EXPECT_LT(density.front(), density.back());
}

TEST_F(TrafficSceneTest, ACarHoldsForThePlayersCarInItsWayAndDrivesOnOnceItHasGone) {
    play(1);
    ASSERT_NE(car(), nullptr);
    // Wait for a car under way on a straight stretch of its lane.
    Car_Instantiate* s = spawner();
    ASSERT_NE(s, nullptr);
    GameObject* t = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            for (GameObject* c : traffic()) {
                const Transform& ct = c->transform();
                if (c->getComponent<NavAgent>()->velocity().length() > 2.5f &&
                    flatDistance(ct.position(), car()->transform().position()) < 50.0f &&
                    std::fabs(offCentre(*s, ct.position() + ct.forward() * 8.0f) - 2.5f) < 0.5f &&
                    std::fabs(offCentre(*s, ct.position() + ct.forward() * 16.0f) - 2.5f) < 0.5f)
                    t = c;
            }
            return t != nullptr;
        },
        30.0f));
    Ref<GameObject> held = t;
    auto* agent = t->getComponent<NavAgent>();

    // The player's car, standing 12 m ahead of it, facing it.
    const Vec3 ahead = t->transform().position() + t->transform().forward() * 12.0f;
    car()->transform().setPosition(ahead + Vec3{0, 0.1f, 0});
    car()->transform().setRotation(Quat::angleAxis(180, Vec3::up()) * t->transform().rotation());
    carBody()->setVelocity({0, 0, 0});
    carBody()->setAngularVelocity({0, 0, 0});
    seconds(2.0f);
    ASSERT_TRUE(held);
    EXPECT_EQ(agent->speed, 0.0f);
    const Vec3 stoppedAt = t->transform().position();
    seconds(2.0f);
    ASSERT_TRUE(held);
    EXPECT_LT(flatDistance(t->transform().position(), stoppedAt), 0.2f) << "held while the car is ahead";
    EXPECT_GT(flatDistance(t->transform().position(), car()->transform().position()), 4.0f) << "short of it";

    // The player's car moves off the road, to the side: the way is clear again.
    const Vec3 side = t->transform().position() + t->transform().right() * 14.0f;
    car()->transform().setPosition(side + Vec3{0, 0.1f, 0});
    carBody()->setVelocity({0, 0, 0});
    seconds(1.0f);
    ASSERT_TRUE(held);
    EXPECT_EQ(agent->speed, 8.0f) << "town speed";
    seconds(2.0f);
    ASSERT_TRUE(held);
    EXPECT_GT(flatDistance(t->transform().position(), stoppedAt), 2.0f);

    // The player's own probes and the parking triggers meet traffic through its hull.
    RaycastHit hit;
    const Vec3 from = t->transform().position() + t->transform().right() * 6.0f + Vec3{0, 0.8f, 0};
    ASSERT_TRUE(Physics::raycast(from, t->transform().right() * -1.0f, 10.0f, hit));
    EXPECT_EQ(hit.gameObject(), t);
    ASSERT_NE(hit.rigidbody, nullptr);
    EXPECT_TRUE(hit.rigidbody->isKinematic);
}

} // namespace
} // namespace curbside::testing
