// Runs the real executable the way tests, bug reports and players do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRunner.h"

namespace fs = std::filesystem;
using curbside::testing::EnvChange;
using curbside::testing::GameRun;
using curbside::testing::GameRunner;

namespace {

// Each test starts the game as a process of its own through GameRunner and judges it from outside,
// by exit code, printed text and the JSON report. Runs within a test can share the runner's folder
// as their data folder, so what one run saves the next one reads. The codes expected are 0 for a
// finished run, 1 for a failed start or an output that could not be written, and 2 for bad options
// or a bad script. The AdRefill tests build on the same fixture with a scripted level 1, and count
// advertisements and clock endings in the report.
class CommandLine : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests need no check of
    // their own.
    void SetUp() override {
        if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN not set";
    }
    GameRun run(const std::string& args, const std::vector<EnvChange>& env = {}) { return game.run(args, env); }
    // Reads the file afresh on each call. With exceptions turned off, a missing or broken report
    // gives a discarded value instead of a throw, which is why tests check is_discarded or
    // is_object before they look at fields.
    nlohmann::json report() {
        std::ifstream in(reportFile);
        return nlohmann::json::parse(in, nullptr, false);
    }
    GameRunner game;
    // Both paths are initialised from game, and members are built in the order they are declared,
    // so these two must stay below it.
    const fs::path& dir = game.dir();
    const fs::path reportFile = game.reportPath();
};

TEST_F(CommandLine, HeadlessRunWritesTheReportAndExitsCleanly) {
    GameRun r = run("--headless --max-seconds 2 --data-dir " + dir.string() + " --report " + reportFile.string());
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = report();
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["outcome"], "timeout");
    EXPECT_EQ(j["scene"], 0);
    EXPECT_EQ(j["frames"], 120) << "2 s of fixed 1/60 s frames";
    EXPECT_NEAR(j["sim_seconds"].get<double>(), 2.0, 1e-3);
    EXPECT_TRUE(j["log"].is_array());
    EXPECT_GT(j["startup_ms"].get<double>(), 1.0) << "to the end of the first frame, in milliseconds";
    // The menu's first start leaves its defaults in the store, and the report shows them.
    EXPECT_EQ(j["prefs"]["FirstTime"], 1);
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3"));
}

// startup_ms is taken when the first frame has been shown, not at the end of
// the run, and counts from the process's start (in milliseconds).
TEST_F(CommandLine, StartUpIsTimedToTheFirstFrameShown) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    GameRun r = run("--max-seconds 1 --data-dir " + dir.string() + " --report " + reportFile.string());
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = report();
    ASSERT_FALSE(j.is_discarded());
    ASSERT_TRUE(j["startup_ms"].is_number()) << j.dump();
    // The report gives wall time in seconds and start-up in milliseconds, hence the factor. A
    // start-up time taken at the end of the run would come out close to wallMs and fail the 400 ms
    // margin below.
    const double startup = j["startup_ms"].get<double>(), wallMs = j["wall_seconds"].get<double>() * 1e3;
    EXPECT_GT(startup, 1.0);
    // The frames paced at the display's rate fill the second of run time after it.
    EXPECT_LT(startup, wallMs - 400) << "wall " << wallMs << " ms";
}

TEST_F(CommandLine, ProgressSurvivesFromOneRunToTheNext) {
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the game opens it. Its quit line ends the first run, which has no time limit.
    std::ofstream(dir / "claim.txt") << "0.5 click ClaimButton\n1.0 quit\n";
    GameRun first = run("--headless --data-dir " + dir.string() + " --input-script " + (dir / "claim.txt").string());
    ASSERT_EQ(first.code, 0) << first.output;
    GameRun second =
        run("--headless --max-seconds 0.5 --data-dir " + dir.string() + " --report " + reportFile.string());
    ASSERT_EQ(second.code, 0) << second.output;
    // The second run has no script and clicks nothing, so the 100 can only come from the store the
    // first run left in the shared data folder.
    EXPECT_EQ(report()["prefs"]["Cash"], 100);
    EXPECT_EQ(report()["outcome"], "timeout");
}

TEST_F(CommandLine, BadOptionsExitWithCodeTwoAndSayWhy) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--level abc", "--level wants a level number from 1 to 10, not 'abc'"},
        {"--level 11", "--level wants a level number"},
        {"--window 800", "--window wants WIDTHxHEIGHT"},
        {"--max-seconds", "option --max-seconds needs a value"},
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--vehicle 2", "--vehicle needs --level"},
    };
    // Each case goes last on the command line, so "--max-seconds" has no word after it to take as
    // its value. The --headless in front means that no case depends on a display.
    for (const Case& c : cases) {
        GameRun r = run(std::string("--headless ") + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(CommandLine, OutputThatCannotBeWrittenIsSaidAndTheRunEndsNonZero) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
        bool needsWindow;
    };
    // /dev/full can be opened like a file but refuses every write with "no space left". The cases
    // therefore reach the errors of writing and closing, which a path that cannot be opened would
    // not.
    const Case cases[] = {
        {{"--headless", "--max-seconds", "0.2", "--report", "/dev/full"},
         "cannot write report /dev/full (No space left on device)",
         false},
        {{"--max-seconds", "0.5", "--screenshot", "/dev/full"},
         "screenshot could not be written: /dev/full (No space left on device)",
         true},
    };
    for (const Case& c : cases) {
        // Without a display only the screenshot case is left out; the headless report case still
        // runs.
        if (c.needsWindow && !std::getenv("DISPLAY")) continue;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.string()});
        const GameRun r = game.run(args);
        EXPECT_EQ(r.code, 1) << c.says << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // The failure must not be followed by the message of success as well.
        EXPECT_EQ(r.output.find("screenshot written"), std::string::npos) << r.output;
    }
    // An empty data folder would save nowhere, or somewhere not asked for.
    const GameRun empty = game.run({"--headless", "--max-seconds", "0.2", "--data-dir", ""});
    EXPECT_EQ(empty.code, 2) << empty.output;
    EXPECT_NE(empty.output.find("--data-dir wants a folder, not an empty value"), std::string::npos) << empty.output;
}

TEST_F(CommandLine, ScriptErrorsNameTheirLineAndStopTheRun) {
    std::ofstream(dir / "bad.txt") << "# fine\n1.0 key down W\n0.5 key up W\n";
    GameRun r = run("--headless --data-dir " + dir.string() + " --input-script " + (dir / "bad.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("bad.txt:3"), std::string::npos) << r.output;
}

TEST_F(CommandLine, HelpVersionAndControlList) {
    GameRun h = run("--help");
    EXPECT_EQ(h.code, 0);
    EXPECT_NE(h.output.find("--input-script"), std::string::npos);
    GameRun v = run("--version");
    EXPECT_EQ(v.code, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(v.out.rfind("curbside ", 0), 0u);
    GameRun l = run("--headless --list-controls --data-dir " + dir.string());
    EXPECT_EQ(l.code, 0);
    // The argument counts from zero, so the button of level 3 passes 2. The newline in the search
    // text makes sure that nothing follows on that line.
    EXPECT_NE(l.output.find("Level3Button levelselection(2)\n"), std::string::npos) << l.output;
}

TEST_F(CommandLine, StartUpFailuresSayOneThingAndExitOne) {
    struct Case {
        const char* what;
        std::vector<EnvChange> env;
        const char* says;
    } cases[] = {
        // No display at all: never the invisible off-screen driver.
        {"no display",
         {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}},
         "use --headless to run without a window"},
        // A display that does not answer.
        {"a display that does not answer",
         {{"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}, {"DISPLAY", ":4321"}},
         "cannot open the display"},
        // A driver asked for by name that cannot make a GL window: the window step fails.
        {"the dummy video driver", {{"SDL_VIDEODRIVER", "dummy"}}, "cannot start: SDL_CreateWindow"},
    };
    for (const Case& c : cases) {
        std::vector<EnvChange> env = c.env;
        // With a dummy sound driver a machine without a sound device adds no trouble of its own,
        // so the one error counted below belongs to the display.
        env.push_back({"SDL_AUDIODRIVER", "dummy"});
        // Keeps what these runs write under the state folder inside the test's own directory, away
        // from the user's.
        env.push_back({"XDG_STATE_HOME", dir.string()});
        GameRun r = run("--data-dir " + dir.string() + " --report " + reportFile.string(), env);
        EXPECT_EQ(r.code, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
        size_t errors = 0;
        // Each search starts one character past the last hit, so every "error: " in the output is
        // counted once. A second message about the same failure would make the count 2.
        for (size_t at = r.output.find("error: "); at != std::string::npos; at = r.output.find("error: ", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << c.what << "\n" << r.output;
        EXPECT_FALSE(fs::exists(reportFile)) << "no run, no report";
    }
}

TEST_F(CommandLine, LogLevelDecidesWhatReachesTheTerminalWhileTheReportAndFileGetAll) {
    std::string args = "--headless --max-seconds 0.5 --data-dir " + dir.string() + " --report " + reportFile.string();
    // The folder is new for this test, so the only logs in it come from the two runs below and can
    // be counted at the end.
    const std::vector<EnvChange> env = {{"XDG_STATE_HOME", (dir / "state").string()}};
    GameRun quiet = run(args, env);
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("info: "), std::string::npos) << quiet.output;
    nlohmann::json j = report();
    bool dataLine = false;
    // Log entries in the report carry no "info: " in front, unlike the lines on the terminal and
    // in the log file, so the prefix looked for here is shorter.
    for (const auto& l : j["log"]) dataLine = dataLine || l.get<std::string>().rfind("game data: ", 0) == 0;
    EXPECT_TRUE(dataLine) << "the report keeps info lines the terminal did not show";
    GameRun chatty = run(args + " --log-level=info", env);
    ASSERT_EQ(chatty.code, 0);
    EXPECT_NE(chatty.output.find("info: game data: "), std::string::npos) << chatty.output;
    int files = 0;
    // Every file must hold the info line, the quiet run's included: the log level limits the
    // terminal and not the file.
    for (const auto& e : fs::directory_iterator(dir / "state" / "curbside")) {
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("info: game data: "), std::string::npos);
        ++files;
    }
    EXPECT_EQ(files, 2) << "one log file a run";
}

TEST_F(CommandLine, DamagedSaveFileIsSetAsideAndTheGameStarts) {
    // An SQLite database begins with a fixed header text, so 3000 equal bytes cannot pass for one.
    std::ofstream(dir / "prefs.sqlite3", std::ios::binary) << std::string(3000, '\x5a');
    GameRun r = run("--headless --max-seconds 0.5 --data-dir " + dir.string() + " --report " + reportFile.string());
    ASSERT_EQ(r.code, 0) << r.output;
    int asideFiles = 0;
    // The dot at the end of the prefix matters: it leaves out the fresh prefs.sqlite3 that the
    // game makes in place of the damaged one, and counts only names that go on after it.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite3.", 0) == 0 && e.path().extension() != ".sqlite3-wal")
            ++asideFiles;
    EXPECT_GE(asideFiles, 1);
    EXPECT_EQ(report()["prefs"]["FirstTime"], 1);
}

}  // namespace

// --- advertising through the executable ------------------------------------------

class AdRefill : public CommandLine {
protected:
    // Level 1 gives 180 s; the refill button shows from the yellow band (45 s in).
    GameRun play(const std::string& extra, double maxSeconds, const std::string& more = "") {
        // Lines in `more` are appended after the click at 50 s, so their stamps must not be
        // earlier than that, or the script is refused. The file is overwritten on each call, which
        // lets one test play twice.
        std::ofstream(dir / "in.txt") << "0.5 click SteerButtons\n50 click FuelButton\n" << more;
        return run("--headless --level 1 --seed 1 --data-dir " + dir.string() + " --input-script " +
                   (dir / "in.txt").string() + " --max-seconds " + std::to_string(maxSeconds) + " --report " +
                   reportFile.string() + " " + extra);
    }
    // Adds up the three rewarded formats, so a test does not depend on which of them served the
    // advertisement. The lookup on a const json value does not create missing keys, so `field` has
    // to exist in all three.
    static int rewardedCount(const nlohmann::json& ads, const char* field) {
        return ads["networkA"]["rewarded"][field].get<int>() +
            ads["networkA"]["rewardedInterstitial"][field].get<int>() +
            ads["networkC"]["rewardedVideo"][field].get<int>();
    }
    // Compares whole entries, so a longer line that merely contains the word is not counted.
    static int timeFinished(const nlohmann::json& j) {
        int n = 0;
        for (auto& l : j["log"]) n += l == "TimeFinished";
        return n;
    }
};

TEST_F(AdRefill, WatchedToTheEndRefillsTheClock) {
    // The limit of 230 s lies well past the 180 s the level gives. A run that was not refilled has
    // time to run out of clock, and so cannot pass for a refilled one.
    GameRun r = play("", 230);
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = report();
    ASSERT_TRUE(j["ads"].is_object());
    EXPECT_EQ(rewardedCount(j["ads"], "shown"), 1);
    EXPECT_EQ(rewardedCount(j["ads"], "rewarded"), 1);
    EXPECT_EQ(rewardedCount(j["ads"], "closed"), 1);
    EXPECT_GE(j["sim_seconds"].get<double>(), 200) << "the advertisement's own seconds hardly move the game clock";
    EXPECT_EQ(timeFinished(j), 0) << "refilled at 50 s, the level runs well past 180 s";
}

TEST_F(AdRefill, ClosedEarlyGivesNoRefillAndTheClockRunsOn) {
    GameRun r = play("--ad-ending closed-early", 230);
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = report();
    EXPECT_EQ(rewardedCount(j["ads"], "shown"), 1);
    EXPECT_EQ(rewardedCount(j["ads"], "rewarded"), 0);
    EXPECT_EQ(rewardedCount(j["ads"], "closed"), 1);
    EXPECT_EQ(timeFinished(j), 1) << "the clock went on from where it stood and ran out at 180 s";
    EXPECT_EQ(j["outcome"], "failed");
}

TEST_F(AdRefill, ClosedEarlyByHandAsksFirstThenGivesNoRefill) {
    // Stamps count run time, so the script goes on while the advertisement holds the game.
    GameRun r = play("", 230, "56 click AdCloseButton\n57 click AdLoseRewardButton\n");
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = report();
    EXPECT_EQ(rewardedCount(j["ads"], "shown"), 1);
    EXPECT_EQ(rewardedCount(j["ads"], "rewarded"), 0);
    EXPECT_EQ(timeFinished(j), 1);
    // A click that finds no button leaves a line in the log. Its absence shows that both closing
    // clicks, at 56 s and 57 s, reached their buttons, so the missing reward comes from closing by
    // hand.
    for (auto& l : j["log"])
        EXPECT_EQ(l.get<std::string>().rfind("click: no active button", 0), std::string::npos) << l;
}

TEST_F(AdRefill, ListControlsNamesTheCloseButtonWhileAnAdvertisementIsUp) {
    // The run stops at 53 s, three seconds after the click on the refill button, so the list is
    // taken with the advertisement still up. The second run stops at 40 s, before that click.
    GameRun up = play("--list-controls", 53);
    ASSERT_EQ(up.code, 0) << up.output;
    EXPECT_NE(up.output.find("AdCloseButton closeAdvertisement"), std::string::npos) << up.output;
    GameRun gone = play("--list-controls", 40);
    ASSERT_EQ(gone.code, 0) << gone.output;
    EXPECT_EQ(gone.output.find("AdCloseButton"), std::string::npos);
    EXPECT_NE(gone.output.find("FuelButton ShowRewardedAd"), std::string::npos);
}

TEST_F(CommandLine, AdEndingTakesOnlyItsTwoWords) {
    GameRun r = run("--headless --ad-ending sometimes");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("--ad-ending wants watched or closed-early"), std::string::npos) << r.output;
}

// The input-script example in the README, run exactly as it stands there.
TEST_F(CommandLine, TheReadmeInputScriptRunsAsWritten) {
    // Four steps up from this source file pass app, integration and tests and end at the project
    // root. The path is fixed when the test is compiled, so the source tree must still be there
    // when it runs.
    std::ifstream readme(fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "README.md");
    ASSERT_TRUE(readme) << "README.md not found";
    std::string line, script;
    bool inBlock = false, seenScriptOption = false, done = false;
    // Fences before the option's entry are ignored. The first one after it opens the block and the
    // next one closes it and ends the loop, so only one example is collected, and a block left
    // open fails the assertion on done.
    while (!done && std::getline(readme, line)) {
        if (line.find("`--input-script FILE`") != std::string::npos) seenScriptOption = true;
        const bool fence = line.find("```") != std::string::npos;
        if (seenScriptOption && fence) {
            if (inBlock) done = true;
            inBlock = !inBlock;
        } else if (inBlock) {
            // Strips the indentation of the block. For an empty line the search returns npos, and
            // taking the smaller of that and the line's size gives an empty string where substr
            // would otherwise throw.
            script += line.substr(std::min(line.find_first_not_of(' '), line.size())) + "\n";
        }
    }
    ASSERT_TRUE(done) << "no example block under --input-script";
    const fs::path file = dir / "example.txt";
    std::ofstream(file) << script;
    GameRun r = run("--headless --data-dir " + (dir / "d").string() + " --input-script " + file.string() +
                    " --report " + reportFile.string());
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = report();
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["outcome"], "quit");
    EXPECT_EQ(j["scene"], 1) << "the example never reached the level";
    for (const auto& l : j["log"])
        EXPECT_EQ(l.get<std::string>().find("click: no active button"), std::string::npos) << l;
    EXPECT_EQ(j["prefs"]["claimcar"], 1);
}

// Level 1 played to the end by hand, then on through "next" into level 2,
// which is left mid-way: the report speaks of level 2, not of level 1's
// completion.
TEST_F(CommandLine, AReportAfterTwoLevelsNamesTheOutcomeOfTheLastOne) {
    const fs::path integration = fs::path(__FILE__).parent_path().parent_path();
    std::ifstream level1(integration / "gameplay" / "scripts" / "level1.txt");
    ASSERT_TRUE(level1);
    std::string line, script;
    // Leaves out the lines with "quit", which would end the run in level 1 before the steps added
    // below.
    while (std::getline(level1, line))
        if (line.find("quit") == std::string::npos) script += line + "\n";
    // These stamps continue the level 1 script, so 70 must not be earlier than its last one: a
    // change that makes that script longer may mean moving them all. The final quit comes 4 s
    // after the steering choice, while level 2 is still being played.
    script +=
        "70 click NextButton\n75 click GarageSelectButton\n77 click Level2Button\n"
        "82 click SteerButtons\n84 key down W\n86 quit\n";
    const fs::path file = dir / "two.txt";
    std::ofstream(file) << script;
    GameRun r = run("--headless --level 1 --vehicle 0 --data-dir " + (dir / "d").string() + " --input-script " +
                    file.string() + " --report " + reportFile.string());
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = report();
    ASSERT_TRUE(j.is_object());
    // Guards the checks that follow: if level 1 had not been completed, they would say nothing
    // about two levels in one run.
    EXPECT_EQ(j["prefs"]["LockLevel"], 1) << "level 1 was not completed on the way";
    EXPECT_EQ(j["level"], 2);
    EXPECT_EQ(j["scene"], 1);
    EXPECT_EQ(j["outcome"], "quit");
}
