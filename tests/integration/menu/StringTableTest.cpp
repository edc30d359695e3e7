// Every text on the two scenes comes from the one table, and a translation
// file replaces what it names.
#include "content/Strings.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace curbside::testing {

namespace {
bool warnedAboutIds() {
    for (const LogLine& l : Log::lines())
        if (l.text.rfind("no text with id", 0) == 0) return true;
    return false;
}
} // namespace

TEST_F(GameplaySceneTest, EveryTextOfBothScenesIsInTheTable) {
    makeEngine();
    engine->loadSceneNow(0);
    frames(2);
    play(1);
    EXPECT_FALSE(warnedAboutIds());
    for (auto& [id, text] : content::strings::english()) EXPECT_FALSE(text.empty()) << id;
}

TEST_F(GameplaySceneTest, ATranslationReplacesTheTextsItNames) {
    content::strings::useTranslation(R"({"PlayButton": "SPIELEN", "NoSuchId": "x", "ClaimTitle": 5})", "de.json");
    EXPECT_EQ(content::tr("PlayButton"), "SPIELEN");
    EXPECT_EQ(content::tr("ClaimTitle"), "WELCOME GIFT!") << "a bad entry leaves English";
    EXPECT_TRUE(Log::contains("strings de.json: \"NoSuchId\" is not a text id with a text; skipped"));
    makeEngine();
    engine->loadSceneNow(0);
    frames(2);
    EXPECT_EQ(obj("PlayButton")->getComponent<Button>()->caption, "SPIELEN");
    content::strings::useTranslation("", "");
    EXPECT_EQ(content::tr("PlayButton"), "PLAY");
}

} // namespace curbside::testing

namespace curbside::testing {

// Texts with figures in them: each "{}" takes the next figure, so a
// translation can put them where its language wants; a text with no place
// for a figure still shows it, after a space.
TEST(StringTableFill, FiguresGoWhereTheTextMarksThem) {
    content::strings::useTranslation(
        R"({"BuyQuestion": "{} $ - {} kaufen?", "FigureTopSpeed": "km/h", "ParkFitAligned": "{}% {} {}"})", "de.json");
    struct Row {
        const char* id;
        std::initializer_list<std::string> values;
        const char* shown;
    };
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

} // namespace curbside::testing
