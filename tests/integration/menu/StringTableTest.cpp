// Every text on the two scenes comes from the one table, and a translation
// file replaces what it names.
#include "content/Strings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace curbside::testing {

namespace {
// Scans the kept log for the line a lookup of an unknown id leaves. rfind with start 0 can match
// only at position 0, so it is a prefix test and a line that merely quotes the words does not
// count.
bool warnedAboutIds() {
    for (const LogLine& l : Log::lines())
        if (l.text.rfind("no text with id", 0) == 0) return true;
    return false;
}
}  // namespace

// Scene 0 is loaded directly, then play(1) goes on to the level. The log is read after both, so a
// missing id in either scene fails the same check.
TEST_F(GameplaySceneTest, EveryTextOfBothScenesIsInTheTable) {
    makeEngine();
    engine->loadSceneNow(0);
    frames(2);
    play(1);
    EXPECT_FALSE(warnedAboutIds());
    for (auto& [id, text] : content::strings::english()) EXPECT_FALSE(text.empty()) << id;
}

TEST_F(GameplaySceneTest, ATranslationReplacesTheTextsItNames) {
    // Three kinds of entry in one file: a good one, an id the table lacks, and a known id whose
    // value is a number. The last two must not stop the first from being taken. The call comes
    // before the scene loads, so the button's caption below is built from the translated table.
    content::strings::useTranslation(R"({"PlayButton": "SPIELEN", "NoSuchId": "x", "ClaimTitle": 5})", "de.json");
    EXPECT_EQ(content::tr("PlayButton"), "SPIELEN");
    EXPECT_EQ(content::tr("ClaimTitle"), "WELCOME GIFT!") << "a bad entry leaves English";
    EXPECT_TRUE(Log::contains("strings de.json: \"NoSuchId\" is not a text id with a text; skipped"));
    makeEngine();
    engine->loadSceneNow(0);
    frames(2);
    EXPECT_EQ(obj("PlayButton")->getComponent<Button>()->caption, "SPIELEN");
    // Puts English back, as the next line checks. The table is shared by all callers of tr(), so
    // the German text would otherwise stay in it.
    content::strings::useTranslation("", "");
    EXPECT_EQ(content::tr("PlayButton"), "PLAY");
}

}  // namespace curbside::testing

namespace curbside::testing {

// Texts with figures in them: each "{}" takes the next figure, so a
// translation can put them where its language wants; a text with no place
// for a figure still shows it, after a space.
TEST(StringTableFill, FiguresGoWhereTheTextMarksThem) {
    content::strings::useTranslation(
        R"({"BuyQuestion": "{} $ - {} kaufen?", "FigureTopSpeed": "km/h", "ParkFitAligned": "{}% {} {}"})", "de.json");
    // An initializer_list only points at its strings. They live as long as rows because rows is
    // brace-initialized in place; a Row built elsewhere and kept would dangle.
    struct Row {
        const char* id;
        std::initializer_list<std::string> values;
        const char* shown;
    };
    // "{}% {} {}" with the single value 80 fills the first mark and leaves the other two as
    // written. "km/h" has no mark, so 185 follows after a space. The last two ids are not in the
    // translation and show their English text.
    const Row rows[] = {
        {"BuyQuestion", {"Ranger", "2500"}, "Ranger $ - 2500 kaufen?"},
        {"FigureTopSpeed", {"185"}, "km/h 185"},
        {"ParkFitAligned", {"80"}, "80% {} {}"},
        {"GuideDistance", {"20"}, "20 m"},
        {"FigureZeroTo50", {"2.1"}, "0-50 2.1 s"},
    };
    for (const Row& r : rows) EXPECT_EQ(content::trFill(r.id, r.values), r.shown) << r.id;
    content::strings::useTranslation("", "");
    EXPECT_EQ(content::trFill("BuyQuestion", {"Ranger 4x4", "2500"}), "Buy the Ranger 4x4 for $2500?");
    EXPECT_EQ(content::trFill("ParkFitAligned", {"{}"}), "ALIGNED {}%") << "a figure is not filled again";
}

}  // namespace curbside::testing

namespace curbside::testing {

namespace {

namespace fs = std::filesystem;
const fs::path kStrings = fs::path(CURBSIDE_SOURCE_DIR) / "assets" / "strings";
// Translations that must name every id: the example we ship for translators to follow.
const std::set<std::string> kComplete = {"de"};

// With exceptions off, an unreadable or malformed file gives a discarded value instead of a throw.
// is_object() is false for it, so the caller's assertion reports the file by its path.
nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

// Which figures a text shows ("{}" takes the next, "{N}" figure N): a translation must keep every
// figure its English text shows, in whatever order.
std::set<int> figures(const std::string& s) {
    // A set, so order and repeats do not matter: "{1} $ za {0}" and "{} for {}" both give 0 and 1,
    // and count as the same figures.
    std::set<int> out;
    int next = 0;
    for (size_t at = s.find('{'); at != std::string::npos; at = s.find('{', at + 1)) {
        const size_t close = s.find('}', at);
        // The distance is 1 for "{}", 2 for "{0}" and 3 for "{12}", so a figure number has at most
        // two digits. Longer or unclosed braces are taken as plain text, which also keeps stoi
        // within range.
        if (close == std::string::npos || close - at > 3) continue;
        const std::string inside = s.substr(at + 1, close - at - 1);
        // Only "{}" advances the counter; a numbered mark leaves it alone.
        if (inside.empty()) out.insert(next++);
        else if (std::isdigit(static_cast<unsigned char>(inside[0]))) out.insert(std::stoi(inside));
    }
    return out;
}

}  // namespace

TEST(StringFiles, TheTemplateListsEveryIdWithItsEnglishText) {
    std::ifstream in(kStrings / "template.json");
    // Stream-buffer iterators keep the whitespace, so the comparison covers layout as well as
    // content. A file that cannot be opened reads as empty and fails as stale.
    std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string wanted = content::strings::templateJson();
    if (committed != wanted) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // FAIL leaves the test.
        std::ofstream("strings-template.json") << wanted;
        FAIL() << "assets/strings/template.json is stale: copy " << (fs::current_path() / "strings-template.json")
               << " over it";
    }
}

TEST(StringFiles, EveryShippedTranslationNamesOnlyRealIdsAndKeepsTheirFigures) {
    const nlohmann::json english = nlohmann::json::parse(content::strings::templateJson());
    int translations = 0;
    for (const auto& entry : fs::directory_iterator(kStrings)) {
        const std::string lang = entry.path().stem().string();
        if (entry.path().extension() != ".json" || lang == "template") continue;
        ++translations;
        const nlohmann::json t = readJson(entry.path());
        ASSERT_TRUE(t.is_object()) << entry.path();
        for (auto it = t.begin(); it != t.end(); ++it) {
            // Must stop the test rather than just note the failure: english is const, and
            // operator[] on a const object requires the key to exist.
            ASSERT_TRUE(english.contains(it.key())) << lang << ": stale id " << it.key();
            const nlohmann::json& en = english[it.key()];
            // The English entry decides the shape wanted. A plain text needs a string, asserted
            // before the conversion in figures(), which would throw on another type. A counted
            // text needs an object of forms, whose figures are not compared here.
            if (en.is_string()) {
                ASSERT_TRUE(it.value().is_string()) << lang << ": " << it.key();
                EXPECT_EQ(figures(it.value()), figures(en)) << lang << ": " << it.key() << " loses or adds a figure";
            } else {
                ASSERT_TRUE(it.value().is_object() && it.value().contains("other"))
                    << lang << ": " << it.key() << " wants its plural forms, \"other\" among them";
            }
        }
        if (kComplete.count(lang))
            for (auto it = english.begin(); it != english.end(); ++it)
                EXPECT_TRUE(t.contains(it.key()))
                    << lang << ".json lacks " << it.key() << " (English: " << it.value() << ")";
    }
    // Without this, a folder holding only the template would pass with nothing checked.
    EXPECT_GE(translations, 1);
}

TEST(StringLocales, TheRegionComesBeforeItsLanguageAndLanguageListsAreFollowed) {
    struct Row {
        const char *language, *lcAll, *lang;
        std::vector<std::string> wanted;
    } rows[] = {
        {nullptr, nullptr, "pt_BR.UTF-8", {"pt_BR"}},  // the table then lays pt_BR.json over pt.json
        {"pl:de", nullptr, "en_GB.UTF-8", {"pl", "de", "en_GB"}},
        {"de", nullptr, "C.UTF-8", {}},  // the C locale is untranslated whatever $LANGUAGE says
        {nullptr, "ru_RU.UTF-8@latin", "de_DE.UTF-8", {"ru_RU"}},
        {nullptr, nullptr, "../../etc/passwd", {}},  // not a locale name: never a path
    };
    // Row by row: the encoding is cut from pt_BR.UTF-8; the $LANGUAGE list goes ahead of the
    // locale itself; LC_ALL beats LANG, and ru_RU.UTF-8@latin loses both encoding and modifier.
    for (const Row& r : rows) {
        auto set = [](const char* var, const char* v) { v ? setenv(var, v, 1) : unsetenv(var); };
        set("LANGUAGE", r.language);
        set("LC_ALL", r.lcAll);
        // Cleared for each row so that a value from the machine running the test cannot decide the
        // result.
        unsetenv("LC_MESSAGES");
        set("LANG", r.lang);
        EXPECT_EQ(content::strings::localeCandidates(), r.wanted) << (r.lang ? r.lang : "");
    }
    // The rows change the environment of the whole process; clearing it keeps the last row's LANG
    // from reaching later code.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

TEST(StringPlurals, EachLanguagePicksItsFormAndFiguresMayBeReordered) {
    const std::string forms =
        R"({"StarsStarCount": {"one": "{0} gwiazdka", "few": "{0} gwiazdki", "many": "{0} gwiazdek"},
                                  "BuyQuestion": "{1} $ za {0}?"})";
    // The stars entry is refused but the buy question beside it is taken, so a bad entry costs
    // only itself. In that question {1} is the second value, 2500, and {0} the first, Ranger.
    content::strings::useTranslation(forms, "pl.json", "pl");
    EXPECT_EQ(content::trFill("BuyQuestion", {"Ranger", "2500"}), "2500 $ za Ranger?");
    EXPECT_EQ(content::trCount("StarsStarCount", 3), "3 STARS") << "forms without \"other\" are refused whole";
    content::strings::useTranslation(
        R"({"StarsStarCount": {"one": "{0} gwiazdka", "few": "{0} gwiazdki", "many": "{0} gwiazdek", "other": "{0} gw."}})",
        "pl.json", "pl");
    struct Row {
        const char* language;
        long n;
        const char* shown;
    } rows[] = {
        {"pl", 1, "1 gwiazdka"},   {"pl", 3, "3 gwiazdki"},
        {"pl", 5, "5 gwiazdek"},   {"pl", 12, "12 gwiazdek"},  // 12-14 take "many" although they end in 2-4
        {"pl", 22, "22 gwiazdki"},
    };
    // Polish takes "one" for 1 alone and "few" for numbers ending in 2 to 4 outside 12 to 14: 22
    // is "few", 12 is "many".
    for (const Row& r : rows) EXPECT_EQ(content::trCount("StarsStarCount", r.n), r.shown) << r.n;
    content::strings::useTranslation(
        R"({"StarsStarCount": {"one": "{0} звезда", "few": "{0} звезды", "many": "{0} звёзд", "other": "{0} зв."}})",
        "ru.json", "ru");
    // Russian goes by the last digit even for "one": 21 takes it, where Polish would take "many".
    // 11 is the exception and takes "many".
    EXPECT_EQ(content::trCount("StarsStarCount", 21), "21 звезда");
    EXPECT_EQ(content::trCount("StarsStarCount", 11), "11 звёзд");
    content::strings::useTranslation("", "");
    EXPECT_EQ(content::trCount("StarsStarCount", 1), "1 STAR");
    // English uses the singular for 1 only, so zero takes the plural.
    EXPECT_EQ(content::trCount("StarsStarCount", 0), "0 STARS");
}

}  // namespace curbside::testing
