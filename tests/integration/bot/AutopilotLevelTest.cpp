// The autopilot plays whole levels of the real gameplay scene in this process.
#include <gtest/gtest.h>

#include <tuple>

#include "game/level/G_manager.h"
#include "game/progress/PrefKeys.h"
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
    EXPECT_EQ(r.zonesParked, 2);
    EXPECT_TRUE(r.quit) << "the autopilot never asked the game to quit";
    // Fresh progress: the first completion pays and opens the next level.
    EXPECT_EQ(Prefs::getInt(PrefKeys::LockLevel), level);
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 500);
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

} // namespace curbside::test
