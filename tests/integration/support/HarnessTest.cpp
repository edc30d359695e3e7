// The shared harness itself: what every other test leans on.
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/audio/MyAudioSettings.h"
#include "game/level/G_manager.h"
#include "game/menu/Menumanager.h"
#include "game/radar/MApRadar.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/RunReport.h"
#include "platform/host/Screen.h"
#include "platform/prefs/Prefs.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/GameRunner.h"
#include "support/Harness.h"
#include "support/ProcessState.h"

namespace curbside::testing {
namespace {

namespace fs = std::filesystem;

TEST(ProcessState, ResetPutsWhatATestChangedBackAsAProcessStartsWithIt) {
    // Draws from a freshly reset generator before anything below reseeds it. The wide range makes
    // it very unlikely that a different sequence would give the same number by chance.
    const int firstDraw = [] {
        resetProcessState();
        return Random::range(0, 1 << 30);
    }();
    // Each value set from here on differs from the one expected after the reset; a value equal to
    // its start would prove nothing. State newly added to the reset needs a line here and a check
    // below.
    Log::warning("left over");
    RunReport::setOutcome("complete");
    Screen::setSize(640, 480);
    Prefs::setInt("Cash", 5);
    AudioListener::volume = 0.25f;
    AudioListener::pause = true;
    VehicleSettings::steerByWheel = true;
    MyAudioSettings::soundEffects = 0;
    MyAudioSettings::background = 0;
    Menumanager::next = true;
    G_manager::levelCount = 7;
    MApRadar::radarobjects.emplace_back();
    Random::seed(99);

    resetProcessState();
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_EQ(RunReport::outcome(), "");
    EXPECT_EQ(Screen::width(), 0);
    EXPECT_FALSE(Prefs::hasKey("Cash"));
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_FALSE(VehicleSettings::steerByWheel);
    EXPECT_EQ(MyAudioSettings::soundEffects, 1);
    EXPECT_EQ(MyAudioSettings::background, 1);
    EXPECT_FALSE(Menumanager::next);
    EXPECT_EQ(G_manager::levelCount, 0);
    EXPECT_TRUE(MApRadar::radarobjects.empty());
    // This has to be the first draw since the reset, so no check above it may use Random.
    EXPECT_EQ(Random::range(0, 1 << 30), firstDraw) << "the draws start over";
}

// Clicks land only where the UI system has an active button of that name.
TEST(SteppedEngineClick, WithoutAUiSystemItFailsTheTestAndSaysWhy) {
    SteppedEngine s;
    s.engine = std::make_unique<Engine>();
    // Starts as true so that the last check can pass only if click() itself returned false.
    bool clicked = true;
    // The macro catches the failure click() reports, and passes only if there is exactly one,
    // non-fatal and containing this text.
    EXPECT_NONFATAL_FAILURE(clicked = s.click("PlayButton"), "the engine has no UI system");
    EXPECT_FALSE(clicked);
}

class GameRunnerTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests below need no check of
    // their own.
    void SetUp() override {
        if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN not set";
    }
    GameRunner game;
};

TEST_F(GameRunnerTest, KeepsStdoutStderrAndTheExitCodeApart) {
    const GameRun version = game.run("--version");
    EXPECT_EQ(version.code, 0);
    // A prefix test, so the version number can change without touching this line.
    EXPECT_EQ(version.out.rfind("curbside ", 0), 0u) << version.out;
    EXPECT_EQ(version.err, "");
    EXPECT_FALSE(version.hasReport());

    const GameRun bad = game.run(std::vector<std::string>{"--frobnicate"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("unknown option '--frobnicate'"), std::string::npos) << bad.err;
    // output holds both streams; with nothing on stdout it must equal stderr.
    EXPECT_EQ(bad.output, bad.err);
}

TEST_F(GameRunnerTest, ARunWritesOnlyIntoItsOwnFolderAndItsReportIsRead) {
    // The run is ended by its time limit, which counts as a normal exit: code 0, with "timeout" as
    // the outcome in the report.
    const GameRun r = game.run("--headless --max-seconds 0.2 --data-dir " + (game.dir() / "data").string() +
                               " --report " + game.reportPath().string());
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_TRUE(r.hasReport());
    EXPECT_EQ(r.report["outcome"], "timeout");
    EXPECT_TRUE(fs::exists(game.dir() / "xdg-state" / "curbside")) << "the run's log file, not in the user's folder";

    // The next run's report is its own: none written, none read.
    EXPECT_FALSE(game.run("--version").hasReport());
}

TEST_F(GameRunnerTest, EnvironmentChangesReachTheChild) {
    // The empty braces are optionals without a value, which take the variable out of the child's
    // environment. With no display to find and no --headless, the game must stop with code 1 and
    // its hint; had the changes not arrived, a desktop machine could open a window instead.
    const GameRun r = game.run("--data-dir " + game.dir().string(),
                               {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("use --headless to run without a window"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace curbside::testing
