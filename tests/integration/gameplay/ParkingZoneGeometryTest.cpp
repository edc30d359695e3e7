// Every zone of every level, with every vehicle: the park gauge fills only
// for a car standing inside the bay's lines. The car is put down still (and
// held there, so a neighbour it is pushed against cannot move it) in poses
// measured in the bay's own frame.
#include "integration/gameplay/GameplaySceneFixture.h"

#include <cmath>
#include <string>
#include <tuple>

#include "content/VehicleLooks.h"
#include "content/gameplay/FinishGate.h"
#include "content/gameplay/LevelData.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/ui/Image.h"

namespace curbside::testing {

namespace {

struct Pose {
    const char* what;
    float across;  // m to the bay's right
    float along;   // m toward the back line
    float skew;    // degrees
    bool fills;
};

// Inside the lines with the slack the zone allows, or plainly not.
constexpr Pose kPoses[] = {
    {"centred", 0, 0, 0, true},
    {"0.3 m to the right", 0.3f, 0, 0, true},
    {"0.3 m to the left", -0.3f, 0, 0, true},
    {"7 degrees askew", 0, 0, 7, true},
    {"backed in", 0, 0, 180, true},
    {"1.0 m to the right", 1.0f, 0, 0, false},
    {"1.0 m to the left", -1.0f, 0, 0, false},
    {"20 degrees askew", 0, 0, 20, false},
    {"20 degrees the other way", 0, 0, -20, false},
    {"nose 1.0 m over the back line", 0, 1.0f, 0, false},
    {"tail 1.0 m out of the bay", 0, -1.0f, 0, false},
};

}  // namespace

class ParkingZoneGeometry : public GameplaySceneTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void put(const std::string& zoneName, const Pose& p) {
        GameObject* zone = engine->find(zoneName);
        ASSERT_NE(zone, nullptr) << zoneName << " is not active";
        const Transform& z = zone->transform();
        carBody()->constraints = RigidbodyConstraints::FreezeAll;
        car()->transform().setPosition(z.position() + z.right() * p.across + z.forward() * p.along + Vec3{0, 0.05f, 0});
        car()->transform().setRotation(z.rotation() * Quat::angleAxis(p.skew, Vec3::up()));
        carBody()->setVelocity({0, 0, 0});
        carBody()->setAngularVelocity({0, 0, 0});
    }

    // Takes the car well away from the bay so that every box is left.
    void clear(const std::string& zoneName) {
        put(zoneName, {"away", 0, -12, 0, false});
        frames(3);
    }

    /// Tries each pose that must not fill, then each that must (stopping it
    /// before it is full), then parks centred until the gauge is full.
    void checkZone(const std::string& zoneName) {
        Image* gauge = CarParking::Instance()->park_image.get();
        ASSERT_NE(gauge, nullptr);
        for (const Pose& p : kPoses) {
            put(zoneName, p);
            frames(20);
            if (p.fills) {
                EXPECT_TRUE(gauge->enabled() && gauge->fillAmount() > 0.1f)
                    << zoneName << ", " << p.what << ": the gauge does not fill";
            } else {
                EXPECT_FALSE(gauge->enabled()) << zoneName << ", " << p.what << ": the gauge shows";
                EXPECT_EQ(gauge->fillAmount(), 0.0f) << zoneName << ", " << p.what;
            }
            EXPECT_FALSE(gm()->isAnimation) << zoneName << ", " << p.what;
            clear(zoneName);
        }
        put(zoneName, kPoses[0]);
        EXPECT_TRUE(runUntil([&] { return gm()->isAnimation; }, 3)) << zoneName << ": never full";
    }
};

TEST_P(ParkingZoneGeometry, FillsOnlyWithTheWholeCarInsideTheLines) {
    const auto [level, vehicle] = GetParam();
    play(level, vehicle);
    ASSERT_NE(car(), nullptr);
    checkZone("PickupZone");
    // The passenger boards; then the drop-off zone is the one to test.
    carBody()->constraints = RigidbodyConstraints::None;
    ASSERT_TRUE(runUntil([&] { return gm()->isDropOnce && !gm()->isAnimation; }, 20)) << "no boarding";
    // On the finish-line level the car is done on crossing the line into the bay.
    if (level == content::finishGateLevel()) return;
    checkZone("DropZone");
}

INSTANTIATE_TEST_SUITE_P(EveryZone, ParkingZoneGeometry,
                         ::testing::Combine(::testing::Range(1, 11), ::testing::Range(0, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "Level" + std::to_string(std::get<0>(i.param)) + "Vehicle" +
                                 std::to_string(std::get<1>(i.param));
                         });

}  // namespace curbside::testing
