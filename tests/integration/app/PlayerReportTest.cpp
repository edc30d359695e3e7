// The run report's "player" section: how far and how fast the player's car
// went, read from the executable's report after scripted driving, so a tap
// of gas can be measured from outside the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameRunner.h"

namespace fs = std::filesystem;
using curbside::testing::GameRun;
using curbside::testing::GameRunner;

namespace {

TEST(PlayerReport, OdometerAndTopSpeedFollowWhatTheKeysDid) {
    if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN not set";
    struct Row {
        const char* what;
        const char* keys;  // after the steering choice at 1 s; the engine runs from 2 s
        double quitAt;     // s
        double minMetres, maxMetres;
        double minKmh, maxKmh;
    };
    const Row rows[] = {
        {"standing with the engine running", "", 14.0, 0.0, 0.02, 0.0, 0.3},
        {"a quarter-second tap", "4.0 key down W\n4.25 key up W\n", 14.0, 0.3, 0.6, 1.0, 4.0},
        // Gas to about 10 km/h, then rolling on with nothing pressed.
        {"gas, then let go", "4.0 key down W\n4.7 key up W\n", 14.0, 8.0, 14.0, 9.0, 12.5},
        // The run ends on the move: the report is as of its last step.
        {"ended at the let-go", "4.0 key down W\n4.75 key up W\n", 4.75, 0.85, 1.0, 11.0, 12.5},
    };
    for (const Row& r : rows) {
        GameRunner game;
        const fs::path script = game.dir() / "drive.txt";
        std::ofstream(script) << "1.0 click SteerButtons\n" << r.keys << r.quitAt << " quit\n";
        GameRun run = game.run("--headless --level 3 --vehicle 0 --seed 1 --data-dir " + (game.dir() / "d").string() +
                               " --input-script " + script.string() + " --report " + game.reportPath().string());
        ASSERT_EQ(run.code, 0) << r.what << "\n" << run.output;
        std::ifstream in(game.reportPath());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(j.contains("player")) << r.what;
        const double metres = j["player"]["odometer_m"].get<double>();
        const double kmh = j["player"]["max_speed_kmh"].get<double>();
        EXPECT_GE(metres, r.minMetres) << r.what;
        EXPECT_LE(metres, r.maxMetres) << r.what;
        EXPECT_GE(kmh, r.minKmh) << r.what;
        EXPECT_LE(kmh, r.maxKmh) << r.what;
    }
}

}  // namespace
