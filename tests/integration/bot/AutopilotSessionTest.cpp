// A new player's session through the real executable (--autoplay --session):
// from a fresh data folder, through the menus, levels 1 to 3 in turn, with
// the advertisements paced as such a player should meet them: none before
// level 1's results, then at most one per 180 s of play.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRunner.h"

namespace {

using curbside::testing::GameRun;
using curbside::testing::GameRunner;

int fullScreenShown(const nlohmann::json& ads) {
    int n = 0;
    for (auto& [network, formats] : ads.items())
        for (auto& [format, c] : formats.items())
            if (format == "interstitial" || format == "video" || format == "rewardedInterstitial")
                n += c["shown"].get<int>();
    return n;
}

TEST(AutoplaySession, PlaysTheLevelsInTurnWithTheAdvertsPaced) {
    if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN not set";
    GameRunner game;
    const GameRun run = game.run("--headless --autoplay --session 3 --data-dir " + game.dir().string() + " --report " +
                                 game.reportPath().string() + " --max-seconds 900");
    ASSERT_EQ(run.code, 0) << run.output;
    const nlohmann::json& r = run.report;
    ASSERT_FALSE(r.is_discarded()) << run.output;
    EXPECT_EQ(r["outcome"], "complete");
    EXPECT_EQ(r["level"], 3);
    EXPECT_EQ(r["prefs"]["LockLevel"], 3) << "each level unlocked the next in turn";
    EXPECT_EQ(r["session"]["completed"], 3);
    const double sim = r["sim_seconds"].get<double>();
    EXPECT_LT(sim, 800) << "the session ended by itself";
    const int shown = fullScreenShown(r["ads"]);
    EXPECT_LE(shown, 1 + static_cast<int>(sim / 180)) << sim << " s of play";
    // Nothing full-screen before level 1's results: the menu's ask and the results' own were held back.
    EXPECT_EQ(r["ads"]["networkA"]["interstitial"]["suppressed"]["grace"], 1);
    EXPECT_EQ(r["ads"]["networkC"]["video"]["suppressed"]["grace"], 1);
    int paced = 0;
    for (auto& [network, formats] : r["ads"].items())
        for (auto& [format, c] : formats.items()) paced += c["suppressed"]["pacing"].get<int>();
    EXPECT_GE(paced, 3) << "levels 2 and 3 asked at every menu pick, end and Next";
    // Through the menus: the rating prompt answered on the second completion.
    int notNow = 0;
    for (auto& l : r["log"]) notNow += l == "autopilot: RateNo";
    EXPECT_EQ(notNow, 1);
}

}  // namespace
