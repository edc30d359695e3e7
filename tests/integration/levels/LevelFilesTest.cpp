// The level files: the shipped ones read and check out against the town;
// broken ones are refused with the file, line, column and field at fault,
// by the reader and by `curbside --check-levels`, and the menu then offers
// the level as unavailable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/gameplay/LevelData.h"
#include "platform/host/Assets.h"
#include "support/GameRunner.h"

namespace curbside::testing {

namespace {

using content::LevelLoad;
using content::parseLevel;
namespace fs = std::filesystem;

// Reads from this process's own assets, not from the copy LevelCheckCommand makes, so the text is
// unbroken whatever a test has written over that copy.
std::string shipped(int level) { return Assets::readText("levels/" + content::levelFileName(level)); }

// A level file as a person writes one, for the cases below to break a line of.
const char* const kLevel = R"({
  "level": 3,
  "district": "parkside",
  "challenge": "From the south car park to the north one",
  "start": {
    "x": -30,
    "z": -47.5,
    "heading": 90
  },
  "pickup": {
    "lot": 4,
    "bay": 3,
    "kind": "bay"
  },
  "dropoff": {
    "lot": 5,
    "bay": 1,
    "kind": "bay"
  },
  "traffic": {
    "circuit": "loop",
    "cars": 5
  },
  "coins": [
    {"from": {"x": -2.5, "z": -32}, "to": {"x": -2.5, "z": -14}, "count": 4}
  ]
}
)";

// The file above with one piece of it replaced.
std::string edited(const std::string& from, const std::string& to) {
    std::string t = kLevel;
    // Only the first match is replaced, so a piece that occurs more than once needs enough
    // context: "bay": 3, with its number picks out the pick-up's line, not the drop-off's.
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A piece that is not found fails the test above and leaves the text whole. ASSERT cannot be
    // used here, as it returns nothing and this function returns a string.
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
}

// One text and the message it must give. An empty expect means the text must parse.
struct BrokenText {
    const char* what;
    std::string text;
    const char* expect;  // the message holds this (file:line:column: field: ...)
};

}  // namespace

TEST(LevelFiles, ShippedLevelsReadAndKeepTheFixedTimeLimits) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelLoad l = parseLevel(shipped(n), "x.json");
        ASSERT_TRUE(l.level) << l.error;
        EXPECT_EQ(l.level->number, n);
        EXPECT_TRUE(content::levelAvailable(n));
    }
    // The second argument is only the name that errors are reported under; the text itself comes
    // from the first.
    const content::LimitsLoad limits = content::parseLimits(Assets::readText("levels/limits.json"), "limits.json");
    ASSERT_EQ(limits.error, "");
    // Compared as a whole array, so a changed limit or a changed order fails. A new level needs
    // its own value here, since missing ones would be filled with 0.
    const std::array<float, kLevelCount> fixed{180, 180, 120, 150, 120, 150, 180, 200, 200, 200};
    EXPECT_EQ(limits.seconds, fixed);
}

TEST(LevelFiles, BrokenTextIsRefusedWithLineColumnAndField) {
    const BrokenText cases[] = {
        {"as written", kLevel, ""},
        {"cut short", std::string(kLevel).substr(0, 40), "L.json:3:"},
        {"not JSON at all", "level three", "L.json:1:1: (file): not JSON"},
        {"bay out of range", edited("\"bay\": 3,", "\"bay\": 7,"), "L.json:12:12: pickup.bay: must be from 0 to 4"},
        {"misspelt field", edited("\"challenge\"", "\"challange\""), "L.json:4:16: challange: is not a field"},
        {"missing start", edited("\"start\"", "\"begin\""), "L.json:5:12: begin: is not a field"},
        {"unknown district", edited("\"parkside\"", "\"moon\""), "L.json:3:15: district: is not a district"},
        {"heading past a turn", edited("\"heading\": 90", "\"heading\": 400"),
         "L.json:8:16: start.heading: must be from 0 to 360"},
        {"text for a number", edited("\"cars\": 5", "\"cars\": \"five\""),
         "L.json:22:13: traffic.cars: must be a whole number"},
        {"unknown traffic kind", edited("\"cars\": 5", "\"cars\": 5, \"kinds\": [\"bus\", \"tank\"]"),
         "traffic.kinds[1]: must be white, blue, suv, red or bus"},
        {"coin line of none", edited("\"count\": 4", "\"count\": 0"), "coins[0].count: must be from 1 to 24"},
        {"drop-off in the pick-up's bay", edited("\"lot\": 5,\n    \"bay\": 1", "\"lot\": 4,\n    \"bay\": 3"),
         "dropoff: is the pick-up's own bay"},
        {"huge number", edited("\"level\": 3", "\"level\": 1e999"), "L.json:"},
    };
    for (const BrokenText& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelLoad l = parseLevel(c.text, "L.json");
        if (!*c.expect) {
            EXPECT_TRUE(l.level) << l.error;
            continue;
        }
        EXPECT_FALSE(l.level);
        // A substring match, so an expectation may leave out the position or the end of the
        // message.
        EXPECT_NE(l.error.find(c.expect), std::string::npos) << l.error;
    }
}

// A missing field has no value to point at, so the error carries the position of the object around
// it.
TEST(LevelFiles, AMissingFieldPointsAtTheObjectThatLacksIt) {
    nlohmann::json j = nlohmann::json::parse(kLevel);
    j["pickup"].erase("kind");
    const std::string text = j.dump(2);
    const LevelLoad l = parseLevel(text, "L.json");
    // The line and column of the pick-up's opening brace.
    const size_t brace = text.find('{', text.find("\"pickup\""));
    // The line is the number of newlines before the brace plus one, and the column is the distance
    // from the last of them. Here that is 22 newlines and column 13, giving 23:13.
    const size_t lineStart = text.rfind('\n', brace) + 1;
    const std::string at = std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(brace), '\n') + 1) +
        ":" + std::to_string(brace - lineStart + 1);
    EXPECT_NE(l.error.find("L.json:" + at + ": pickup.kind: is missing"), std::string::npos) << l.error;
}

// --- the command -------------------------------------------------------------------

class LevelCheckCommand : public ::testing::Test {
public:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, so nothing is copied
        // without a game to run.
        if (!GameRunner::available()) GTEST_SKIP() << "no game binary";
        fs::copy(Assets::root(), assets(), fs::copy_options::recursive);
    }
    // Lies in the runner's own directory, and check() hands it to the game as CURBSIDE_ASSETS.
    // Files broken here leave the real assets alone.
    fs::path assets() const { return runner.dir() / "assets"; }
    void write(const std::string& file, const std::string& text) const {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the game is started.
        std::ofstream(assets() / "levels" / file, std::ios::binary | std::ios::trunc) << text;
    }
    // Level `n`'s file with `change` applied to its JSON.
    template <class F>
    void change(int n, F&& change) const {
        // ordered_json keeps the file's key order, and dump(2) puts each member on its own line.
        // The line numbers expected below depend on both. Starting from the shipped text means
        // that a second change to the same level replaces the first rather than adding to it.
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(shipped(n));
        change(j);
        write(content::levelFileName(n), j.dump(2));
    }
    GameRun check() const {
        return runner.run(std::vector<std::string>{"--check-levels"}, {{"CURBSIDE_ASSETS", assets().string()}});
    }

    GameRunner runner;
};

TEST_F(LevelCheckCommand, ShippedLevelsCheckOut) {
    const GameRun r = check();
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.out.find("all 10 levels check out"), std::string::npos) << r.output;
    // The summary says "10 levels", which does not contain this text, so level 10 must be named
    // elsewhere in the output.
    EXPECT_NE(r.out.find("level 10"), std::string::npos);
}

TEST_F(LevelCheckCommand, TheFirstProblemEndsItWithFileLineAndField) {
    struct Case {
        const char* what;
        // Gets the fixture as a parameter, so the lambdas need no capture. The helpers must stay
        // public: the test body is a derived class and could not call protected ones through this
        // base reference.
        std::function<void(const LevelCheckCommand&)> breakIt;
        const char* expect;
    };
    // Unfinished JSON is reported one past its end: the level04 text has 12 characters, hence
    // column 13. A clash between two things is placed at one of them, as the crate is reported at
    // the pick-up's brace.
    const Case cases[] = {
        {"truncated file", [](const LevelCheckCommand& t) { t.write("level04.json", "{ \"broken\": "); },
         "level04.json:1:13: (file): not JSON"},
        {"crate in the pick-up bay",
         [](const LevelCheckCommand& t) {
             t.change(4, [](nlohmann::ordered_json& j) {
                 // The crate takes the pick-up's own coordinates, so it stands in the bay wherever
                 // the level puts it.
                 j["props"].push_back({{"type", "crate"}, {"x", j["pickup"]["x"]}, {"z", j["pickup"]["z"]}});
             });
         },
         "level04.json:10:13: pickup: the bay is not clear: Prop2Crate stands in it"},
        {"start in a field",
         [](const LevelCheckCommand& t) {
             t.change(6, [](nlohmann::ordered_json& j) { j["start"] = {{"x", 150}, {"z", 150}}; });
         },
         "level06.json:5:12: start: the start is not on a road"},
        {"a second level 2",
         [](const LevelCheckCommand& t) {
             t.change(7, [](nlohmann::ordered_json& j) {
                 nlohmann::ordered_json two = nlohmann::ordered_json::parse(shipped(2));
                 // The number is made to agree with the file name, which leaves the copied
                 // pick-up, drop-off and route as the thing to refuse.
                 two["level"] = 7;
                 j = two;
             });
         },
         "level07.json:10:13: pickup: level 7 has the pick-up, drop-off and route of level 2"},
        {"too far for its limit",
         [](const LevelCheckCommand& t) {
             t.change(3, [](nlohmann::ordered_json& j) {
                 // A detour across the town: the legs between these three points are 90 and about
                 // 127 units long.
                 j["route"] = {
                     {"toPickup", {{{"x", 45}, {"z", 45}}, {{"x", -45}, {"z", 45}}, {{"x", 45}, {"z", -45}}}}};
             });
         },
         "level03.json:"},
        {"limits of nine levels", [](const LevelCheckCommand& t) { t.write("limits.json", "{\"seconds\": [1,2]}"); },
         "limits.json:1:13: seconds: must hold one limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs whole files again, or an earlier case's damage could be the first
        // problem found. The old copy must go first, because fs::copy without an overwrite option
        // fails on files that exist.
        fs::remove_all(assets());
        fs::copy(Assets::root(), assets(), fs::copy_options::recursive);
        c.breakIt(*this);
        const GameRun r = check();
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    }
}

TEST_F(LevelCheckCommand, ARefusedLevelIsUnavailableInTheMenu) {
    const std::vector<EnvChange> env{{"CURBSIDE_ASSETS", assets().string()}};
    // The autopilot clicks its way from the menu to level 1 as a player would.
    auto fromMenu = [&](const char* name) {
        // Each run has a data directory of its own, so progress saved by the first cannot affect
        // what the second finds in the menu.
        return runner.run(
            std::vector<std::string>{"--headless", "--autoplay", "--max-seconds", "20", "--data-dir",
                                     (runner.dir() / name).string(), "--report", runner.reportPath().string()},
            env);
    };
    const GameRun before = fromMenu("before");
    ASSERT_TRUE(before.hasReport()) << before.output;
    // Shows that the autopilot does reach the level with whole files, without which scene 0 in the
    // second run would prove nothing.
    ASSERT_EQ(before.report["scene"], 1) << "level 1 is reached from the menu";
    // Fourteen characters that stop inside the object, so the log must name column 15.
    write("level01.json", "{ \"level\": 1, ");
    const GameRun after = fromMenu("after");
    ASSERT_TRUE(after.hasReport()) << after.output;
    EXPECT_EQ(after.report["scene"], 0) << "a refused level cannot be chosen";
    EXPECT_NE(after.report["log"].dump().find("level01.json:1:15"), std::string::npos) << "the log says why";
    // Asked for straight away, it is not played either: the menu comes up instead.
    const GameRun direct = runner.run(std::vector<std::string>{"--headless", "--level", "1", "--max-seconds", "0.5",
                                                               "--report", runner.reportPath().string()},
                                      env);
    // Refusing the level is not a failed run: the game still exits with 0 and writes its report.
    EXPECT_EQ(direct.code, 0) << direct.output;
    ASSERT_TRUE(direct.hasReport());
    EXPECT_EQ(direct.report["scene"], 0) << direct.report.dump();
}

}  // namespace curbside::testing
