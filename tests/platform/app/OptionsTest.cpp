// The command line's spellings: --opt value, --opt=value and the short flags.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/scenes/Scenes.h"
#include "platform/app/Options.h"

namespace {

// The game's own counts: the help text must match the README, which lists them.
const curbside::OptionLimits kGame = curbside::content::optionLimits();

// Fills in the game's own limits, so the tests below pass arguments alone. A test that needs other
// limits calls curbside::parseOptions directly.
curbside::ParseResult parseOptions(const std::vector<std::string>& args) { return curbside::parseOptions(args, kGame); }

TEST(Options, ValueInlineOrNextAndShortFlags) {
    auto a = parseOptions({"--level=3", "--vehicle", "2", "-f", "--log-level=debug", "--window=800x600",
                           "--max-seconds=1.5", "--data-dir=/tmp/x=y"});
    // Stops at a parse error, since the option values checked next would mean nothing after one.
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.options.level, 3);
    EXPECT_EQ(a.options.vehicle, 2);
    EXPECT_TRUE(a.options.fullscreen);
    EXPECT_EQ(a.options.logLevel, "debug");
    EXPECT_EQ(a.options.windowWidth, 800);
    EXPECT_DOUBLE_EQ(a.options.maxSeconds, 1.5);
    EXPECT_EQ(a.options.dataDir, "/tmp/x=y") << "only the first = splits";
    EXPECT_TRUE(parseOptions({"-h"}).options.help);
    // Short flags may share one dash: -fv is read as -f and then -v, and both must take effect.
    const auto bundled = parseOptions({"-fv"});
    EXPECT_TRUE(bundled.options.fullscreen && bundled.options.version) << bundled.error;
    EXPECT_EQ(parseOptions({"--headless", "--"}).error, "") << "a closing -- with nothing after it";
    EXPECT_TRUE(parseOptions({"-v"}).options.version);
    // An empty command line is valid and leaves the defaults, here the warn log level.
    EXPECT_EQ(parseOptions({}).options.logLevel, "warn");
    EXPECT_EQ(parseOptions({"--autoplay", "--session", "4"}).options.session, 4);
    // Zero stands for no session asked for. It cannot be mistaken for a typed value, because
    // --session=0 is refused as out of range.
    EXPECT_EQ(parseOptions({"--autoplay"}).options.session, 0);
}

// Each case compares the whole message, so rewording an error in the parser means changing it here
// too. Errors quote the offending value, even an empty one, and an unknown --nope=1 is named
// without its value.
TEST(Options, MistakesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--level="}, "--level wants a level number from 1 to 10, not ''"},
        {{"--log-level", "loud"}, "--log-level wants error, warn, info or debug, not 'loud'"},
        {{"--log-level"}, "option --log-level needs a value"},
        {{"-x"}, "unknown option '-x'"},
        {{"-fx"}, "unknown option '-x'"},  // a bundle is read letter by letter
        {{"--nope=1"}, "unknown option '--nope'"},
        {{"--headless", "level"}, "unexpected argument 'level'"},
        {{"--", "--headless"}, "unexpected argument '--headless'"},  // after "--" nothing is an option
        {{"--session=4"}, "--session needs --autoplay"},
        {{"--autoplay", "--session", "3", "--level", "2"}, "--session starts in the menu: leave out --level"},
        {{"--autoplay", "--session=0"}, "--session wants a number of levels from 1 to 10, not '0'"},
        {{"--autoplay", "--session=11"}, "--session wants a number of levels from 1 to 10, not '11'"},
    };
    // Parses every case with the game's limits; a failure prints the first argument to tell the
    // cases apart.
    for (const Case& c : cases) EXPECT_EQ(parseOptions(c.args).error, c.error) << c.args[0];
}

// The platform knows no count of its own: a game of 3 levels and 2 vehicles
// gets its ranges checked and printed.
TEST(Options, LevelAndVehicleRangesAreTheGames) {
    // Both limits are counts, but levels are numbered from 1 and vehicles from 0. So 3 levels
    // accept 1 to 3, while 2 vehicles accept 0 and 1, and --vehicle=2 is already one too many.
    const curbside::OptionLimits small{3, 2};
    auto ok = curbside::parseOptions({"--level=3", "--vehicle=1"}, small);
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.level, 3);
    EXPECT_EQ(ok.options.vehicle, 1);
    EXPECT_EQ(curbside::parseOptions({"--level=4"}, small).error, "--level wants a level number from 1 to 3, not '4'");
    EXPECT_EQ(curbside::parseOptions({"--level=0"}, small).error, "--level wants a level number from 1 to 3, not '0'");
    EXPECT_EQ(curbside::parseOptions({"--level=1", "--vehicle=2"}, small).error,
              "--vehicle wants a vehicle number from 0 to 1, not '2'");
    // The same edges with the game's own limits: level 10 and vehicle 3 are the last ones
    // accepted, and vehicle 4 is refused.
    EXPECT_EQ(parseOptions({"--level=10", "--vehicle=3"}).error, "");
    EXPECT_EQ(parseOptions({"--vehicle=4"}).error, "--vehicle wants a vehicle number from 0 to 3, not '4'");
    const std::string help = curbside::usageText(small);
    // Matches the full line up to its newline, so the column spacing counts as well as the range
    // built from the limits.
    EXPECT_NE(help.find("  --level N             start level N (1-3) directly\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  --vehicle V           with --level: drive vehicle V (0-1)\n"), std::string::npos) << help;
}

TEST(Options, HelpNamesEveryOptionVariableAndFile) {
    // Each entry is searched for anywhere in the text, so this proves that a name is mentioned,
    // not where or how. The exact option lines are held by the README comparison further down.
    std::string help = curbside::usageText(kGame);
    for (const char* s : {"--headless",
                          "--data-dir",
                          "--seed",
                          "--autoplay",
                          "--session",
                          "--level",
                          "--vehicle",
                          "--input-script",
                          "--max-seconds S       stop after S seconds of run time",
                          "--frame-time",
                          "--screenshot",
                          "--window",
                          "-f, --fullscreen",
                          "--report",
                          "--list-controls",
                          "-h, --help",
                          "-v, --version",
                          "--log-level",
                          "CURBSIDE_ASSETS",
                          "CURBSIDE_QUALITY",
                          "XDG_DATA_HOME",
                          "XDG_CONFIG_HOME",
                          "XDG_STATE_HOME",
                          "XDG_CACHE_HOME",
                          "CURBSIDE_CACHE_DIR",
                          "prefs.sqlite3",
                          "input.json",
                          "gamecontrollerdb.txt",
                          "curbside-*.log",
                          "navmesh-*.bin"})
        EXPECT_NE(help.find(s), std::string::npos) << s;
}

}  // namespace

namespace {

// Reads on from wherever the caller left the stream and keeps the lines that begin with two spaces
// and a dash, in order. Wrapped description lines and headings do not start that way and are left
// out. With stopAtFence set it ends at the closing code fence; otherwise it reads to the end.
std::vector<std::string> optionLines(std::istream& in, bool stopAtFence) {
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (stopAtFence && line == "```") break;
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        if (line.rfind("  -", 0) == 0) out.push_back(line);
    }
    return out;
}

TEST(Options, TheReadmeListsTheOptionsExactlyAsHelpDoes) {
    std::istringstream help(curbside::usageText(kGame));
    std::ifstream readme(std::string(CURBSIDE_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme);
    std::string line;
    // Two loops place the stream: the first reads through the heading, the second through the
    // opening fence after it, so that optionLines starts on the first line of the block. Both
    // lines must match exactly, and a fence with a language name after it would be passed over. If
    // either is missing, the stream runs out and the README's list comes back empty.
    while (std::getline(readme, line) && line != "## Command line") {}
    while (std::getline(readme, line) && line != "```") {}
    // Compares the lists line by line, so order, wording and spacing must all agree. A change to
    // an option's help line needs the same change in the README.
    EXPECT_EQ(optionLines(readme, true), optionLines(help, false));
}

}  // namespace
