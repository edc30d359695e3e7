// Traffic in the real gameplay scene: every level's spawner on its chain
// round its circuit of roads, cars driving their lane near the player and
// keeping on the move, and cars yielding to the player's car, the one the
// level spawned, wherever it stands in or across their lane.
#include <algorithm>
#include <memory>
#include <utility>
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
#include "platform/core/Random.h"
#include "platform/input/ScriptedInput.h"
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
    /// A traffic car under way on a straight stretch of its lane, near the player's car.
    GameObject* carUnderWay() {
        Car_Instantiate* s = spawner();
        GameObject* t = nullptr;
        runUntil(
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
            30.0f);
        return t;
    }
    /// Watches every traffic car while `s` seconds go by: how many yielded to the player's car.
    int watchYields(float s) {
        std::vector<Ref<GameObject>> yielded;
        const double end = engine->time() + s;
        while (engine->time() < end) {
            frames(1);
            for (GameObject* c : traffic())
                if (c->getComponent<NavigationScript>()->yieldingToPlayer() &&
                    std::none_of(yielded.begin(), yielded.end(),
                                 [&](const Ref<GameObject>& r) { return r.get() == c; }))
                    yielded.emplace_back(c);
        }
        return static_cast<int>(yielded.size());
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
    ASSERT_NE(spawner(), nullptr);
    GameObject* t = carUnderWay();
    ASSERT_NE(t, nullptr);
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

// The spawned car driven as a player drives it, by keys: off its spawn point
// and swerved into the oncoming lane, where it stands on its handbrake. The cars of that lane
// brake and wait behind it, and none drives into it. (Before, the probe's
// one ray down the middle of each car missed a car standing off that line,
// and once touching it started inside it and saw nothing, so cars shoved
// the player's car down the road; the fixture test above put the car dead
// on the ray's line and never saw it.)
TEST_F(TrafficSceneTest, CarsWaitForTheSpawnedCarDrivenIntoTheirLaneAndLeftStanding) {
    const char* script =
        "1.0 click SteerButtons\n2.0 key down W\n2.0 key down A\n2.8 key up A\n"
        "2.95 key down D\n3.35 key up D\n3.35 key up W\n3.35 button down Jump\n";
    int yields = 0;
    for (const auto& [level, vehicle] : {std::pair{1, 0}, std::pair{3, 3}, std::pair{5, 1}}) {
        SCOPED_TRACE("level " + std::to_string(level) + ", vehicle " + std::to_string(vehicle));
        Log::clear();
        TrafficCensus::resetTotals();
        Random::seed(1);  // as the game's --seed 1 draws its traffic
        play(level, vehicle);
        ASSERT_NE(car(), nullptr);
        ScriptedInput::setClickHandler([this](const std::string& n) { return click(n); });
        ScriptedInput::Parsed p = ScriptedInput::parse(script, "swerve.txt");
        ASSERT_TRUE(p.error.empty()) << p.error;
        engine->system<InputSystem>()->setScript(std::make_unique<ScriptedInput>(std::move(p.commands)));
        const Vec3 spawn = car()->transform().position();
        seconds(4);
        ASSERT_TRUE(runUntil([&] { return carBody()->velocity().length() < 0.05f; }, 10)) << "it comes to rest";
        EXPECT_GT(flatDistance(car()->transform().position(), spawn), 3.0f) << "the keys drove it";
        const Vec3 parked = car()->transform().position();
        yields += watchYields(30);
        EXPECT_EQ(TrafficCensus::totals().playerStruck, 0);
        EXPECT_LT(flatDistance(car()->transform().position(), parked), 0.3f) << "never pushed";
    }
    EXPECT_GE(yields, 1) << "cars came up to it and waited";
}

// A car coming down its lane meets the player's car standing half in it,
// off the line down the middle of the lane, facing every way: it stops short
// without a touch, whichever of the four vehicles it is.
TEST_F(TrafficSceneTest, ACarStopsShortOfThePlayersCarStandingHalfInItsLane) {
    struct Case {
        int vehicle;
        float aside;  // m of the player's car's middle off the lane's middle (+ toward the kerb)
        float turn;   // degrees from facing the oncoming car
    };
    const Case cases[] = {{0, 1.4f, 0}, {1, -1.4f, 180}, {2, 1.2f, 90}, {3, -1.0f, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE("vehicle " + std::to_string(c.vehicle) + ", aside " + std::to_string(c.aside) + ", turn " +
                     std::to_string(c.turn));
        TrafficCensus::resetTotals();
        play(1, c.vehicle);
        ASSERT_NE(car(), nullptr);
        GameObject* t = carUnderWay();
        ASSERT_NE(t, nullptr);
        Ref<GameObject> held = t;
        const Transform& ct = t->transform();
        // 14 m ahead: further than it needs to stop from town speed.
        const Vec3 at = ct.position() + ct.forward() * 14.0f + ct.right() * c.aside;
        car()->transform().setPosition(at + Vec3{0, 0.1f, 0});
        car()->transform().setRotation(Quat::angleAxis(180 + c.turn, Vec3::up()) * ct.rotation());
        carBody()->setVelocity({0, 0, 0});
        carBody()->setAngularVelocity({0, 0, 0});
        seconds(0.5f);
        const Vec3 parked = car()->transform().position();
        seconds(5);
        ASSERT_TRUE(held);
        EXPECT_TRUE(t->getComponent<NavigationScript>()->yieldingToPlayer());
        EXPECT_LT(t->getComponent<NavAgent>()->velocity().length(), 0.1f) << "stopped";
        EXPECT_TRUE(Physics::contactsOf(*carBody()).empty()) << "short of it";
        EXPECT_EQ(TrafficCensus::totals().playerStruck, 0);
        EXPECT_LT(flatDistance(car()->transform().position(), parked), 0.1f) << "never pushed";
    }
}

// The player's car driving across the lane in front of a car, as at a
// junction or pulling out of a car park: the car brakes for it while it
// crosses and goes on once it has crossed, never touching it.
TEST_F(TrafficSceneTest, ACarBrakesForThePlayersCarCrossingItsLaneAndGoesOnOnceItHasCrossed) {
    play(1, 2);
    ASSERT_NE(car(), nullptr);
    GameObject* t = carUnderWay();
    ASSERT_NE(t, nullptr);
    Ref<GameObject> held = t;
    const Transform& ct = t->transform();
    // 16 m ahead and 5 m to its left, heading across to its right at 4 m/s.
    const Vec3 at = ct.position() + ct.forward() * 16.0f - ct.right() * 5.0f;
    car()->transform().setPosition(at + Vec3{0, 0.1f, 0});
    car()->transform().setRotation(Quat::angleAxis(90, Vec3::up()) * ct.rotation());
    carBody()->setAngularVelocity({0, 0, 0});
    bool yielded = false;
    for (int f = 0; f < 90; ++f) {
        carBody()->setVelocity(ct.right() * 4.0f);
        frames(1);
        ASSERT_TRUE(held);
        yielded = yielded || t->getComponent<NavigationScript>()->yieldingToPlayer();
    }
    EXPECT_TRUE(yielded);
    EXPECT_EQ(TrafficCensus::totals().playerStruck, 0);
    // Parked well clear on the far side: the car drives on.
    car()->transform().setPosition(ct.position() + ct.forward() * 8.0f + ct.right() * 14.0f + Vec3{0, 0.1f, 0});
    carBody()->setVelocity({0, 0, 0});
    seconds(2);
    ASSERT_TRUE(held);
    EXPECT_FALSE(t->getComponent<NavigationScript>()->yieldingToPlayer());
    EXPECT_GT(t->getComponent<NavAgent>()->velocity().length(), 2.0f);
}

}  // namespace
}  // namespace curbside::testing
