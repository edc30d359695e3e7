// The committed manual page against --help: every option a player uses is in it, none it names is gone
// from the program, and it has the sections a manual page of a game has.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/app/Options.h"

namespace curbside {

namespace {

// Options that are there for tests, benchmarks and the autopilot, which the page leaves to --help.
const std::set<std::string> kTestHooks = {"--headless",      "--autoplay",    "--session",       "--seed",
                                          "--input-script",  "--max-seconds", "--frame-time",    "--screenshot",
                                          "--audio-capture", "--report",      "--list-controls", "--ad-ending"};

std::string page() {
    std::ifstream in(std::string(CURBSIDE_SOURCE_DIR) + "/dist/curbside.6");
    std::stringstream s;
    s << in.rdbuf();
    // roff's escaped minus is the plain one a reader sees.
    return std::regex_replace(s.str(), std::regex(R"(\\-)"), "-");
}

std::set<std::string> longOptions(const std::string& text) {
    std::set<std::string> out;
    const std::regex opt(R"((^|[\s\[,(])(--[a-z][a-z-]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), opt); it != std::sregex_iterator(); ++it)
        out.insert((*it)[2]);
    return out;
}

}  // namespace

TEST(ManPage, NamesEveryPlayersOptionAndNoneTheProgramLacks) {
    const std::string man = page();
    ASSERT_FALSE(man.empty());
    const std::string help = usageText(OptionLimits{10, 4});
    const std::set<std::string> inHelp = longOptions(help), inMan = longOptions(man);
    for (const std::string& o : inHelp)
        if (!kTestHooks.count(o)) EXPECT_TRUE(inMan.count(o)) << o << " is in --help but not in dist/curbside.6";
    for (const std::string& o : inMan)
        if (o != "--opt" && o != "--help")
            EXPECT_TRUE(inHelp.count(o)) << o << " is in dist/curbside.6 but the program has no such option";
    for (const std::string& o : kTestHooks) EXPECT_TRUE(inHelp.count(o)) << o << ": a test hook --help no longer lists";
}

TEST(ManPage, HasTheSectionsAndEveryFileAndVariableOfHelp) {
    const std::string man = page();
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH KEYS AND CONTROLS", ".SH FILES",
                                ".SH ENVIRONMENT", ".SH EXIT STATUS", ".SH SEE ALSO"})
        EXPECT_NE(man.find(section), std::string::npos) << section;
    const std::string help = usageText(OptionLimits{10, 4});
    const std::regex word(R"((CURBSIDE_[A-Z_]+|XDG_[A-Z_]+|[a-z-]+\*?\.(?:sqlite3|json|txt|log|bin)))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), word); it != std::sregex_iterator(); ++it)
        EXPECT_NE(man.find((*it)[1].str()), std::string::npos) << (*it)[1] << " is in --help but not in the page";
}

}  // namespace curbside
