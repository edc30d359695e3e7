// Each garage vehicle parked by keys as a person would: a short tap of gas
// creeps it a short way, let go it rolls on, and a stop on the brake stays
// a stop for a moment before it turns into reverse, which is a walking pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/VehicleLooks.h"
#include "content/gameplay/HandlingFigures.h"

namespace curbside::testing {
namespace {

using Track = content::HandlingTrack;
constexpr float kFrame = Track::kFrame;

TEST(CreepByKeys, AQuarterSecondTapMovesEveryCarAShortWayAndThenItStops) {
    for (int v = 0; v < content::kVehicleCount; ++v) {
        Track t(v);
        const Vec3 from = t.position();
        t.key("W", true);
        t.run(0.25f);
        t.key("W", false);
        t.run(4.0f);
        const float moved = Vec3::distance(from, t.position());
        EXPECT_GE(moved, 0.3f) << "vehicle " << v;
        EXPECT_LE(moved, 0.6f) << "vehicle " << v;
        EXPECT_LT(std::fabs(t.speed()), 0.05f) << "vehicle " << v << " is still rolling";
    }
}

TEST(CreepByKeys, LetGoAtTenKilometresAnHourTheCarRollsOnAndComesToRest) {
    for (int v = 0; v < content::kVehicleCount; ++v) {
        Track t(v);
        t.reach(10 / 3.6f);
        const Vec3 from = t.position();
        t.run(1.0f);
        EXPECT_GT(t.speed(), 1.5f) << "vehicle " << v << " is held a second after letting go";
        t.run(14.0f);
        const float rolled = Vec3::distance(from, t.position());
        EXPECT_GE(rolled, 4.0f) << "vehicle " << v;
        EXPECT_LT(rolled, 15.0f) << "vehicle " << v;
        EXPECT_LT(std::fabs(t.speed()), 0.05f) << "vehicle " << v;
    }
}

TEST(CreepByKeys, BrakingToAStopHoldsThereBeforeReverseWhichTopsOutAtAWalk) {
    for (int v = 0; v < content::kVehicleCount; ++v) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        Track t(v);
        t.reach(31 / 3.6f);
        t.key("S", true);
        int steps = 0;
        for (; steps < 300 && t.speed() > 0.05f; ++steps) t.run(kFrame);
        ASSERT_LT(steps, 300) << "never stopped";
        // Still held down: the car waits at the stop...
        const Vec3 stop = t.position();
        t.run(0.3f);
        EXPECT_LT(Vec3::distance(stop, t.position()), 0.03f) << "the stop turned into reverse at once";
        // ...and then backs away, no faster than a jog.
        float fastest = 0;
        for (float s = 0; s < 6.0f; s += kFrame) {
            t.run(kFrame);
            fastest = std::max(fastest, -t.speed() * 3.6f);
        }
        EXPECT_GT(fastest, 9.0f);
        EXPECT_LT(fastest, 12.5f);
    }
}

TEST(CreepByKeys, AFreshPressOfTheBrakeAtAStopReversesAtOnce) {
    for (int v = 0; v < content::kVehicleCount; ++v) {
        Track t(v);
        t.reach(20 / 3.6f);
        t.key("S", true);
        for (int i = 0; i < 300 && t.speed() > 0.05f; ++i) t.run(kFrame);
        t.key("S", false);
        t.run(0.2f);
        t.key("S", true);
        t.run(0.6f);
        EXPECT_LT(t.speed(), -0.3f) << "vehicle " << v;
    }
}

}  // namespace
}  // namespace curbside::testing
