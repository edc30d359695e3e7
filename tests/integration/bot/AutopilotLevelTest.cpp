// The autopilot plays whole levels of the real gameplay scene in this process.
#include <gtest/gtest.h>

#include "integration/bot/AutopilotHarness.h"
#include "game/progress/PrefKeys.h"

namespace curbside::test {

class AutopilotLevel : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotLevel, ParksAtBothZonesAndCompletesTheLevel) {
    const int level = GetParam();
    AutopilotHarness h;
    AutopilotRun r = h.play(level);
    std::printf("[ autopilot ] level %d: %s after %.1f s sim, phase %s, zones %d\n", level, r.outcome.c_str(),
                r.simSeconds, r.phase.c_str(), r.zonesParked);
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_EQ(r.zonesParked, 2);
    EXPECT_TRUE(r.quit) << "the autopilot never asked the game to quit";
    // Fresh progress: the first completion pays and opens the next level.
    EXPECT_EQ(Prefs::getInt(PrefKeys::LockLevel), level);
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 500);
    EXPECT_TRUE(Log::contains("LevelComplete"));
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, AutopilotLevel, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

} // namespace curbside::test
