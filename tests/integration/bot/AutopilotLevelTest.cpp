// The autopilot plays whole levels of the real gameplay scene in this process.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "game/level/G_manager.h"
#include "game/progress/PrefKeys.h"
#include "game/world/BalloonPickup.h"
#include "game/world/CoinPickup.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "integration/bot/AutopilotHarness.h"

namespace curbside::test {

// (level, vehicle): every layout with every garage vehicle, since each
// drives and measures differently.
class AutopilotLevel : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(AutopilotLevel, ParksAtBothZonesAndCompletesTheLevel) {
    const auto [level, vehicle] = GetParam();
    AutopilotHarness h;
    AutopilotRun r = h.play(level, 240, vehicle);
    std::printf("[ autopilot ] level %d vehicle %d: %s after %.1f s, phase %s, zones %d\n", level, vehicle,
                r.outcome.c_str(), r.simSeconds, r.phase.c_str(), r.zonesParked);
    EXPECT_EQ(r.outcome, "complete");
    // On the finish-line level crossing the line in the drop-off bay is the drop-off.
    EXPECT_EQ(r.zonesParked, 2);
    EXPECT_TRUE(r.quit) << "the autopilot never asked the game to quit";
    // Fresh progress: the first completion pays and opens the next level.
    EXPECT_EQ(Prefs::getInt(PrefKeys::LockLevel), level);
    // 500 for the level and the bonus of each coin collected on the way, and of the balloon if its shadow was met.
    EXPECT_EQ(
        Prefs::getInt(PrefKeys::Cash),
        500 + CoinPickup::kBonus * CoinPickup::collected() + BalloonPickup::kBonus * BalloonPickup::gainedCount());
    EXPECT_EQ(Log::count("LevelComplete"), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, AutopilotLevel,
                         ::testing::Combine(::testing::Range(1, 11), ::testing::Range(0, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "Level" + std::to_string(std::get<0>(i.param)) + "Vehicle" +
                                 std::to_string(std::get<1>(i.param));
                         });

TEST(Autopilot, StartsFromTheMenuAndPlaysLevelOne) {
    AutopilotHarness h;
    AutopilotRun r = h.play(0);
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_EQ(r.zonesParked, 2);
    EXPECT_TRUE(r.quit);
    EXPECT_EQ(Prefs::getInt(PrefKeys::LockLevel), 1);
}

TEST(Autopilot, AFailedLevelStillEndsTheRun) {
    AutopilotHarness h;
    // Leave the level almost no time: the clock runs out on the way to the pick-up.
    h.onLevelStart = [](G_manager& gm) { gm.set_time = 4; };
    AutopilotRun r = h.play(1);
    EXPECT_EQ(r.outcome, "failed");
    EXPECT_TRUE(r.quit);
    EXPECT_EQ(r.zonesParked, 0);
    EXPECT_LT(r.simSeconds, 20);
    EXPECT_EQ(Prefs::getInt(PrefKeys::LockLevel), 0);
}

namespace {
// Whether two rectangles in the ground plane (centre, forward, half width,
// half length) overlap, grown by `margin` all round.
bool footprintsOverlap(Vec3 ca, Vec3 fa, float wa, float la, Vec3 cb, Vec3 fb, float wb, float lb, float margin) {
    auto axes = [](Vec3 f) { return std::pair<Vec3, Vec3>{Vec3{f.x, 0, f.z}, Vec3{f.z, 0, -f.x}}; };
    const auto [fa1, ra1] = axes(fa);
    const auto [fb1, rb1] = axes(fb);
    const Vec3 d{cb.x - ca.x, 0, cb.z - ca.z};
    for (Vec3 ax : {fa1, ra1, fb1, rb1}) {
        const float ra = la * std::fabs(Vec3::dot(fa1, ax)) + wa * std::fabs(Vec3::dot(ra1, ax));
        const float rb = lb * std::fabs(Vec3::dot(fb1, ax)) + wb * std::fabs(Vec3::dot(rb1, ax));
        if (std::fabs(Vec3::dot(d, ax)) > ra + rb + margin) return false;
    }
    return true;
}
}  // namespace

TEST(Autopilot, GoesRoundABodyStandingInItsWayWithoutTouchingIt) {
    // A broken-down van on level 1's first leg: a body, so the autopilot's
    // map leaves it out and only its probes can find it.
    AutopilotHarness h;
    Ref<GameObject> van;
    const Vec3 vanSize{2.0f, 1.8f, 5.0f};
    h.onLevelStart = [&](G_manager&) {
        GameObject* v = createObject("BrokenDownVan");
        v->transform().setPosition({-35.0f, 0.0f, 4.5f});
        v->transform().setRotation(Quat::angleAxis(60.0f, Vec3::up()));
        auto* rb = v->addComponent<Rigidbody>();
        rb->isKinematic = true;
        auto* box = v->addComponent<BoxCollider>();
        box->size = vanSize;
        box->center = {0, vanSize.y * 0.5f, 0};
        van = v;
    };
    int touching = 0;
    float nearest = 1e9f;
    h.onFrame = [&] {
        GameObject* v = van.get();
        GameObject* car = G_manager::car.get();
        if (!v || !car) return;
        auto* hull = car->getComponent<BoxCollider>();
        ASSERT_NE(hull, nullptr);
        const Vec3 c = car->transform().position(), vc = v->transform().position();
        nearest = std::min(nearest, Vec3::distance(Vec3{c.x, 0, c.z}, Vec3{vc.x, 0, vc.z}));
        if (footprintsOverlap(c, car->transform().forward(), hull->size.x * 0.5f, hull->size.z * 0.5f, vc,
                              v->transform().forward(), vanSize.x * 0.5f, vanSize.z * 0.5f, 0.05f))
            ++touching;
    };
    AutopilotRun r = h.play(1);
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_EQ(touching, 0) << "frames with the car against the van";
    // It really was in the way: the car came close on the way round.
    EXPECT_LT(nearest, 8.0f);
}

}  // namespace curbside::test
