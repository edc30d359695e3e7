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
