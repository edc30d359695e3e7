// Traffic sees a player's car standing across its lane: the band traffic
// probes for ("2ndCollider") covers every player vehicle's whole footprint,
// so a probe finds it before the hull whichever side it comes from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/gameplay/PlayerVehicles.h"
#include "content/gameplay/Traffic.h"
#include "game/world/NavigationScript.h"
#include "game/world/TrafficTestWorld.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::test {
namespace {

GameObject* playerCar(int vehicle, Vec3 at, float heading) {
    GameObject* car = content::playerVehicleTemplate(vehicle)();
    car->transform().setPosition(at);
    car->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
    return car;
}

TEST(ProbeBand, CoversTheWholeHullOfEveryPlayerVehicle) {
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        TrafficWorld w;
        GameObject* car = playerCar(v, {0, 0, 0}, 0);
        const BoxCollider* hull = car->getComponent<BoxCollider>();
        GameObject* band = nullptr;
        for (Transform* t : car->transform().children())
            if (t->gameObject().compareTag(content::kSecondColliderName)) band = &t->gameObject();
        ASSERT_NE(band, nullptr);
        const BoxCollider* b = band->getComponent<BoxCollider>();
        // Out past the hull at the sides, the nose and the tail.
        EXPECT_GT(b->size.x, hull->size.x);
        EXPECT_GT(b->size.z, hull->size.z);
        w.frames(1);

        // Rays at a traffic probe's height from all round the car meet the band first.
        for (float a = 0; a < 360; a += 15) {
            const Quat turn = Quat::angleAxis(a, Vec3::up());
            for (float along : {-0.45f, 0.0f, 0.45f}) {
                SCOPED_TRACE("from " + std::to_string(a) + " deg, " + std::to_string(along));
                const Vec3 aim = turn * Vec3{along * hull->size.x, 0, 0} + Vec3{0, 0.4f, 0};
                const Vec3 from = aim + turn * Vec3{0, 0, -12};
                RaycastHit hit;
                ASSERT_TRUE(Physics::raycast(from, aim - from, 20, hit));
                EXPECT_EQ(hit.gameObject(), band);
            }
        }
    }
}

// A traffic car of each kind comes down the lane at a player's car standing
// across it, struck near the middle and near either end; it holds short.
TEST(ProbeBand, TrafficHoldsShortOfAPlayersCarStandingAcrossItsLane) {
    const auto templates = content::trafficCarTemplates();
    for (int v = 0; v < 4; ++v)
        for (size_t t = 0; t < templates.size(); t += 2)
            for (float shift : {-1.6f, 0.0f, 1.6f}) {
                SCOPED_TRACE("vehicle " + std::to_string(v) + ", traffic " + std::to_string(t) + ", shift " +
                             std::to_string(shift));
                TrafficWorld w;
                w.block("Ground", "Untagged", {0, -0.5f, 150}, {40, 1, 400});
                // Traffic keeps to the right of its way: the lane's middle is that far off the route.
                GameObject* sample = templates[t].build();
                const float lane = sample->getComponent<NavAgent>()->laneOffset;
                destroy(sample);
                GameObject* car = playerCar(v, {lane + shift, 0.1f, 30}, 90);
                car->getComponent<VehicleController>()->setEnabled(false);
                w.seconds(1);  // let it settle on its wheels
                const Vec3 parked = car->transform().position();

                GameObject* traffic = templates[t].build();
                traffic->transform().setPosition({0, 0, 0});
                std::vector<Ref<Transform>> route;
                for (float z : {0.0f, 20.0f, 40.0f, 60.0f}) {
                    GameObject* cp = createObject("Checkpoint");
                    cp->transform().setPosition({0, 0, z});
                    route.emplace_back(&cp->transform());
                }
                traffic->getComponent<NavigationScript>()->checkPoints = route;
                w.seconds(14);
                EXPECT_EQ(traffic->getComponent<NavAgent>()->speed, 0.0f);
                EXPECT_LT(Vec3::distance(car->transform().position(), parked), 0.1f) << "never pushed";
                const float gap = 30.0f - traffic->transform().position().z;
                EXPECT_GT(gap, 2.0f) << "short of it";
            }
}

}  // namespace
}  // namespace curbside::test
