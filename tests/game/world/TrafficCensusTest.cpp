// The traffic figures of the run report: cars counted in and out, their mean
// speed, and standing time that the player is not to blame for.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/G_manager.h"
#include "game/world/TrafficCensus.h"
#include "game/world/TrafficTestWorld.h"
#include "platform/host/RunReport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace curbside::test {
namespace {

class TrafficCensusTest : public ::testing::Test {
protected:
    void SetUp() override {
        spawner = w.engine->createObject("Spawner")->addComponent<Car_Instantiate>();
        census = spawner->gameObject().addComponent<TrafficCensus>();
        census->spawner = spawner;
    }

    /// A bare car facing +z, listed as the spawner's.
    GameObject* car(Vec3 at) {
        GameObject* c = w.engine->createObject("Car");
        c->transform().setPosition(at);
        spawner->Instantiated_Cars.emplace_back(c);
        return c;
    }

    TrafficWorld w;
    Car_Instantiate* spawner = nullptr;
    TrafficCensus* census = nullptr;
};

TEST_F(TrafficCensusTest, CountsCarsInAndOutAndTheirMeanSpeed) {
    GameObject* a = car({0, 0, 0});
    car({5, 0, 0});  // stands all along
    w.frames(1);
    for (int f = 0; f < 60; ++f) {
        a->transform().setPosition({0, 0, (f + 1) * 10.0f / 60.0f});  // 10 m/s
        w.frames(1);
    }
    destroy(a);
    w.frames(2);
    const TrafficCensus::Totals& t = TrafficCensus::totals();
    EXPECT_EQ(t.spawned, 2);
    EXPECT_EQ(t.removed, 1);
    EXPECT_NEAR(t.meanSpeed(), 5.0, 0.2) << "one car at 10 m/s, one standing";
    EXPECT_NEAR(t.longestStill, 1.0, 0.1);
    TrafficCensus::publish();
    ASSERT_EQ(RunReport::sections().size(), 1u);
    EXPECT_EQ(RunReport::sections()[0].name, "traffic");
    EXPECT_EQ(RunReport::sections()[0].fields[0].first, "spawned");
}

TEST_F(TrafficCensusTest, StandingCountsOnlyWhileThePlayerIsNotWhatHoldsTheCarUp) {
    struct Case {
        const char* what;
        Vec3 player;
        double longest;  // s, after 3 s of standing
    };
    const Case cases[] = {
        {"player 10 m ahead in its lane", {0, 0, 10}, 0},
        {"player ahead of the car in front of it, out of its own reach", {0, 0, 30}, 0},
        {"player behind", {0, 0, -10}, 3},
        {"player beside the road", {8, 0, 5}, 3},
        {"player far ahead", {0, 0, 40}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        TrafficCensus::resetTotals();
        for (auto& r : spawner->Instantiated_Cars)
            if (r) destroy(r.get());
        w.frames(1);
        spawner->Instantiated_Cars.clear();
        car({0, 0, 0});
        car({0, 0, 9});  // queued in front of the first
        GameObject* player = w.engine->createObject("PlayerCar");
        player->transform().setPosition(c.player);
        G_manager::car = player;
        w.seconds(3);
        EXPECT_NEAR(TrafficCensus::totals().longestStill, c.longest, 0.1);
        destroy(player);
    }
}

// A strike is a touch begun by a car driving at the player's car, however
// long the touch lasts; the player's car rolling into a standing one, or a
// car creeping up on it, is none.
TEST_F(TrafficCensusTest, CountsTheTimesACarDroveIntoThePlayersCar) {
    struct Case {
        const char* what;
        float carSpeed;     // m/s toward the player's car, along -z
        float playerSpeed;  // m/s toward the car, along +z
        long long struck;
    };
    const Case cases[] = {
        {"driven at it at town speed, and on against it", 6, 0, 1},
        {"creeping up on it", 0.5f, 0, 0},
        {"standing, the player's car rolling into it", 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficCensus::resetTotals();
        GameObject* player = w.engine->createObject("PlayerCar");
        auto* pb = player->addComponent<Rigidbody>();
        pb->mass = 1200;
        pb->useGravity = false;
        player->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4};
        G_manager::car = player;
        GameObject* traffic = car({0, 0, 7});
        auto* rb = traffic->addComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        traffic->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4};
        w.steps(2);
        pb->setVelocity({0, 0, c.playerSpeed});
        float closest = 1e9f;
        for (int s = 0; s < 400; ++s) {
            traffic->transform().setPosition(traffic->transform().position() +
                                             Vec3{0, 0, -c.carSpeed * w.engine->settings().fixedDeltaTime});
            w.steps(1);
            closest = std::min(closest, traffic->transform().position().z - player->transform().position().z - 4);
        }
        EXPECT_LT(closest, 0.05f) << "they met";
        EXPECT_EQ(TrafficCensus::totals().playerStruck, c.struck);
        TrafficCensus::publish();
        EXPECT_EQ(RunReport::sections()[0].fields.back().first, "player_struck");
        destroy(player);
        destroy(traffic);
        spawner->Instantiated_Cars.clear();
        w.frames(1);
    }
}

}  // namespace
}  // namespace curbside::test
