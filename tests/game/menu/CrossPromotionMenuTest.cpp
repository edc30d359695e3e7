// The menu's cross-promotion as a player meets it: "More games" opens a panel
// of cards with a close button, a featured slot rotates beside the play
// button, and every store link opens a page this platform can show.
#include <set>

#include "content/MenuConfig.h"
#include "game/menu/MenuSceneFixture.h"
#include "platform/host/StoreLink.h"

namespace curbside::testing {

namespace {
// Drives the menu through named clicks and stepped frames, then reads back which objects are shown
// and which addresses Url recorded. The count made here takes a parent's direct children by name
// prefix and own active flag, so the card and featured-slot tests can demand exactly one among
// several siblings. The two link tests need no scene: they load or parse a configuration and
// compare its links, and the parsing one clears the shared Log before each check of its lines.
int activeChildren(GameObject* parent, const std::string& prefix) {
    int n = 0;
    for (Transform* t : parent->transform().children()) {
        GameObject& g = t->gameObject();
        // With position 0, rfind can match only at the start, so this is a starts-with test.
        if (g.name.rfind(prefix, 0) == 0 && g.activeSelf()) ++n;
    }
    return n;
}
}  // namespace

TEST_F(MenuSceneTest, MoreGamesOpensThePanelWhoseCloseButtonSwapsTheCardAndCloses) {
    open();
    EXPECT_FALSE(shown("CrossPromotion"));
    ASSERT_TRUE(click("MoreGamesButton"));
    ASSERT_TRUE(shown("CrossPromotion"));
    GameObject* box = obj("CrossPromotionBox");
    EXPECT_GE(box->transform().children().size(), 3u);
    EXPECT_EQ(activeChildren(box, "PromoCard"), 1);

    // The check is a growth by one, so entries already in the list do not disturb it.
    const size_t opened = Url::opened().size();
    ASSERT_TRUE(click("PromoCard0GetButton"));
    ASSERT_EQ(Url::opened().size(), opened + 1);
    EXPECT_EQ(Url::opened().back().rfind("https://", 0), 0u) << "no store app here: the web page";

    ASSERT_TRUE(click("PromoCloseButton"));
    EXPECT_FALSE(shown("CrossPromotion"));
    frames(2);
    ASSERT_TRUE(click("MoreGamesButton"));
    EXPECT_EQ(activeChildren(box, "PromoCard"), 1) << "one card, maybe another one";
    EXPECT_TRUE(shown("PromoCloseButton")) << "and it can be closed again";
}

TEST_F(MenuSceneTest, TheBackKeyClosesThePanelAndNotTheGame) {
    open();
    ASSERT_TRUE(click("MoreGamesButton"));
    // The same key has two meanings. A handler that let one press both close the panel and ask to
    // leave would fail on QuitOptions below.
    input->pressBack();
    frames(1);
    EXPECT_FALSE(shown("CrossPromotion"));
    EXPECT_FALSE(shown("QuitOptions")) << "the press closed the panel only";
    EXPECT_TRUE(shown("MainMenu"));
    input->pressBack();
    frames(1);
    EXPECT_TRUE(shown("QuitOptions")) << "with no panel, back asks to leave as before";
}

TEST_F(MenuSceneTest, TheFeaturedSlotShowsOneGameAndTurnsEveryTwoSeconds) {
    open();
    GameObject* slot = obj("FeaturedGames");
    EXPECT_EQ(activeChildren(slot, "FeaturedApp"), 1);
    std::set<std::string> seen;
    for (int step = 0; step < 12; ++step) {
        // The set collapses repeats: twelve samples, 120 frames apart, must give at least two
        // different names, while the order of the games stays unchecked.
        for (Transform* t : slot->transform().children())
            if (t->gameObject().activeSelf()) seen.insert(t->gameObject().name);
        frames(120);
        EXPECT_EQ(activeChildren(slot, "FeaturedApp"), 1);
    }
    EXPECT_GE(seen.size(), 2u) << "it rotates";
}

TEST(MenuLinks, ShippedLinksAreWebPagesHereAndTwentyTwoDistinctApps) {
    const content::MenuConfig cfg = content::loadMenuConfig();
    // The https checks below rest on this: a link given as a store and web pair resolves to its
    // web half where there is no store app.
    ASSERT_FALSE(hasStoreApp());
    for (const std::string* l : {&cfg.rateLink, &cfg.shareLink, &cfg.moreAppsLink, &cfg.adLink1, &cfg.adLink2}) {
        EXPECT_EQ(l->rfind("https://", 0), 0u) << *l;
        EXPECT_TRUE(Url::isAllowed(*l)) << *l;
    }
    std::set<std::string> pages;
    for (const content::PromoApp& a : cfg.promoApps) {
        EXPECT_EQ(a.link.rfind("https://", 0), 0u) << a.link;
        EXPECT_TRUE(Url::isAllowed(a.link)) << a.link;
        EXPECT_FALSE(a.title.empty());
        pages.insert(a.link);
    }
    // A link used twice would shrink the set, so this counts different pages, not list entries.
    EXPECT_EQ(pages.size(), 22u);
    EXPECT_GE(cfg.promoCards.size(), 3u);
}

TEST(MenuLinks, ALinkIsAnAddressOrAStoreAndWebPair) {
    struct Row {
        const char* json;
        std::string expected;
        bool logged;
    } rows[] = {
        {R"({"links": {"rate": "https://example.test/rate"}})", "https://example.test/rate", false},
        {R"({"links": {"rate": {"store": "market://details?id=x", "web": "https://example.test/x"}}})",
         "https://example.test/x", false},
        {R"({"links": {"rate": {"store": "market://details?id=x"}}})", "market://details?id=x", false},
        {R"({"links": {"rate": 7}})", content::MenuConfig{}.rateLink, true},
        {R"({"links": {"rate": {"web": 3}}})", content::MenuConfig{}.rateLink, true},
    };
    // The rows go from a plain address, through a pair and a store address alone, to wrong types,
    // which keep the default and log.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        Log::clear();
        const content::MenuConfig cfg = content::parseMenuConfig(r.json);
        EXPECT_EQ(cfg.rateLink, r.expected);
        EXPECT_EQ(Log::lines().empty(), !r.logged);
    }
    Log::clear();
    // The empty app list and the card list holding 30 leave the default cards in place and log two
    // lines in all.
    const content::MenuConfig bad = content::parseMenuConfig(R"({"promotion": {"apps": [], "cards": [0, 30]}})");
    EXPECT_EQ(bad.promoCards, content::MenuConfig{}.promoCards);
    EXPECT_EQ(Log::lines().size(), 2u);
}

}  // namespace curbside::testing
