// The autopilot behind --autoplay, through the real executable: every level
// from a fresh data folder ends complete, paid and unlocked, and the run
// ends by itself well inside the time cap.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRunner.h"

namespace {

using curbside::testing::GameRun;
using curbside::testing::GameRunner;

class AutoplayRun : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN not set";
    }
    GameRunner game;
};

TEST_P(AutoplayRun, EndsCompleteWithTheLevelPaidAndUnlocked) {
    const int level = GetParam();
    const double cap = 240;
    const GameRun run =
        game.run("--headless --autoplay --level " + std::to_string(level) + " --data-dir " + game.dir().string() +
                 " --report " + game.reportPath().string() + " --max-seconds " + std::to_string(cap));
    const std::string& out = run.output;
    ASSERT_EQ(run.code, 0) << out;
    const nlohmann::json& r = run.report;
    ASSERT_FALSE(r.is_discarded()) << out;
    std::printf("[ autoplay  ] level %d: %s after %.1f s\n", level, r.value("outcome", "?").c_str(),
                r.value("sim_seconds", -1.0));
    EXPECT_EQ(r["outcome"], "complete") << out;
    EXPECT_EQ(r["level"], level);
    EXPECT_LT(r["sim_seconds"].get<double>(), cap - 1) << "the autopilot did not end the run itself";
    ASSERT_TRUE(r["prefs"].contains("LockLevel")) << out;
    EXPECT_EQ(r["prefs"]["LockLevel"], level);
    ASSERT_TRUE(r["prefs"].contains("Cash"));
    const int coins = r.contains("coins") ? r["coins"]["collected"].get<int>() : 0;
    EXPECT_EQ(r["prefs"]["Cash"], 500 + 10 * coins) << "the level's pay and each coin's bonus";
    // It drove on the roads, and the traffic about it kept moving.
    ASSERT_TRUE(r.contains("autopilot"));
    EXPECT_LE(r["autopilot"]["off_road_seconds"].get<double>(), 2.0);
    ASSERT_TRUE(r.contains("traffic"));
    EXPECT_GT(r["traffic"]["spawned"].get<int>(), 0);
    EXPECT_GE(r["traffic"]["mean_speed"].get<double>(), 4.0);
    EXPECT_LE(r["traffic"]["longest_still_seconds"].get<double>(), 20.0);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, AutoplayRun, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
