// The ad network's banner strip, which the menu asks for at the top of the
// screen, covers none of the menu's words or buttons on any of its screens,
// and nothing the menu shows runs off the window, at every size from 800x600 up.
#include <algorithm>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "platform/ads_sdk/AdConfig.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace curbside::testing {
namespace {

bool overlap(const UiPixelRect& a, const UiPixelRect& b) {
    const UiPixelRect i = a.intersect(b);
    return i.w > 0 && i.h > 0;
}

// Inside a scrolling list, where running past the view's edge is the point.
bool scrolled(GameObject* o) {
    for (const Transform* t = o->transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<ScrollList>()) return true;
    return false;
}

class MenuBannerLayoutTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        engine->addSystem(std::make_unique<AdService>(*engine, shippedAdConfig(), 7, true));
    }

    /// What a player must be able to read or press: every shown text with
    /// words in it and every shown button of the menu's canvas.
    std::vector<GameObject*> readable() const {
        GameObject* canvas = obj("MenuCanvas");
        std::vector<GameObject*> out;
        for (Text* t : engine->findObjectsOfType<Text>())
            if (t->enabled() && !t->text.empty() && t->transform().isChildOf(&canvas->transform()))
                out.push_back(&t->gameObject());
        for (Button* b : engine->findObjectsOfType<Button>())
            if (b->enabled() && b->transform().isChildOf(&canvas->transform())) out.push_back(&b->gameObject());
        return out;
    }

    /// `title`: a text the screen shows, so a screen that failed to open cannot pass.
    void expectClear(const std::string& screen, const std::string& title, int w, int h) {
        // A screen whose banner changes network (the level selection) waits for the new one's load.
        auto up = [&] {
            GameObject* b = engine->find("AdBanner");
            return b && b->getComponent<UiRect>()->pixelRect().w > 0;
        };
        for (int i = 0; i < 180 && !up(); ++i) frames(1);
        GameObject* banner = engine->find("AdBanner");
        ASSERT_NE(banner, nullptr) << screen << ": the menu's banner is not up";
        const UiPixelRect strip = banner->getComponent<UiRect>()->pixelRect();
        ASSERT_GT(strip.w, 0);
        const std::vector<GameObject*> items = readable();
        ASSERT_TRUE(std::any_of(items.begin(), items.end(), [&](GameObject* o) { return o->name == title; }))
            << screen << ": " << title << " is not shown";
        for (GameObject* o : items) {
            const UiPixelRect r = o->getComponent<UiRect>()->pixelRect();
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + ", " + screen + ": " + o->name;
            EXPECT_FALSE(overlap(r, strip)) << where << " under the banner";
            if (scrolled(o)) continue;
            EXPECT_GE(r.x, 0) << where << " off the left";
            EXPECT_GE(r.y, 0) << where << " off the top";
            EXPECT_LE(r.right(), static_cast<float>(w) + 0.5f) << where << " off the right";
            EXPECT_LE(r.bottom(), static_cast<float>(h) + 0.5f) << where << " off the bottom";
        }
    }
};

TEST_F(MenuBannerLayoutTest, TheTopBannerCoversNothingOnAnyScreenAtAnySize) {
    const std::pair<int, int> sizes[] = {{800, 600},   {1024, 768},  {1280, 720},  {1366, 768},
                                         {1280, 1024}, {1920, 1080}, {2560, 1080}, {1080, 1920}};
    struct Screenful {
        const char* name;
        const char* title;
        // Clicks from the main menu there and back; the garage remembers the
        // vehicle on display, so the free one is chosen before the others are shown.
        std::vector<const char*> enter, leave;
    };
    const std::vector<Screenful> screens = {
        {"main menu", "Title", {}, {}},
        {"settings", "SettingsTitle", {"SettingsButton"}, {"SettingsBackButton"}},
        {"controls page",
         "ControlsPageTitle",
         {"SettingsButton", "ControlsButton"},
         {"ControlsBackButton", "SettingsBackButton"}},
        {"garage", "GarageTitle", {"PlayButton"}, {"GarageBackButton"}},
        {"level selection", "LevelTitle", {"PlayButton", "GarageSelectButton"}, {"LevelBackButton"}},
        // The warning that shows over the garage when choosing a vehicle not bought yet.
        {"garage, not owned",
         "NotOwnedText",
         {"PlayButton", "GarageNextButton", "GarageSelectButton"},
         {"GarageBackButton"}},
        {"garage, buying",
         "BuyConfirmText",
         {"PlayButton", "GarageNextButton", "BuyButton"},
         {"ConfirmCancelButton", "GarageBackButton"}},
        {"exit dialog", "QuitTitle", {"ExitButton"}, {"QuitNoButton"}},
        {"more games", "CrossPromotionTitle", {"MoreGamesButton"}, {"PromoCloseButton"}},
    };
    open();
    seconds(2.0f);  // the banner loads and goes up
    ASSERT_TRUE(shown("ClaimPanel"));
    for (auto [w, h] : sizes) {
        Screen::setSize(w, h);
        frames(1);
        expectClear("welcome gift", "ClaimTitle", w, h);
    }
    ASSERT_TRUE(click("ClaimButton"));
    frames(1);
    // Cash for any car: the buy question comes only for one the player can pay for.
    Prefs::setInt(PrefKeys::Cash, 1000000);

    for (const Screenful& s : screens) {
        Screen::setSize(1920, 1080);
        for (const char* c : s.enter) {
            ASSERT_TRUE(click(c)) << s.name << ": " << c;
            frames(1);
        }
        for (auto [w, h] : sizes) {
            Screen::setSize(w, h);
            frames(1);
            expectClear(s.name, s.title, w, h);
        }
        for (const char* c : s.leave) {
            ASSERT_TRUE(click(c)) << s.name << ": " << c;
            frames(1);
        }
        ASSERT_TRUE(shown("MainMenu")) << s.name;
    }
}

// Network B's banner has the level selection's top strip, in network A's
// place; leaving the screen for the menu gives the strip back to A, leaving
// it for a level leaves it empty (the level would only hide A's again).
TEST_F(MenuBannerLayoutTest, NetworkBsBannerHasTheLevelSelection) {
    AdService* ads = AdService::find();
    auto bannerCounts = [&](AdNetwork n) { return ads->counts(n, AdFormat::Banner); };
    open();
    seconds(2.0f);
    ASSERT_TRUE(click("ClaimButton"));
    ASSERT_TRUE(click("PlayButton"));
    frames(1);
    EXPECT_EQ(bannerCounts(AdNetwork::B).shown, 0) << "the garage keeps network A's";
    ASSERT_TRUE(click("GarageSelectButton"));
    frames(2);
    EXPECT_EQ(ads->displayedBannerCount(), 1);
    EXPECT_EQ(bannerCounts(AdNetwork::B).shown, 1);
    EXPECT_EQ(bannerCounts(AdNetwork::A).closed, 1);
    for (auto [w, h] : {std::pair{800, 600}, {1920, 1080}, {1080, 1920}}) {
        Screen::setSize(w, h);
        frames(1);
        expectClear("level selection with network B's banner", "LevelTitle", w, h);
    }
    Screen::setSize(1920, 1080);

    ASSERT_TRUE(click("LevelBackButton"));
    seconds(2.0f);
    EXPECT_EQ(bannerCounts(AdNetwork::B).closed, 1);
    EXPECT_EQ(bannerCounts(AdNetwork::A).shown, 2) << "network A's is back on the main menu";
    EXPECT_EQ(ads->displayedBannerCount(), 1);

    ASSERT_TRUE(click("PlayButton"));
    ASSERT_TRUE(click("GarageSelectButton"));
    seconds(0.5f);
    EXPECT_EQ(bannerCounts(AdNetwork::B).shown, 2) << "loaded again while it was away";
    ASSERT_TRUE(click("Level1Button"));
    frames(2);
    EXPECT_EQ(bannerCounts(AdNetwork::B).closed, 2);
    EXPECT_EQ(bannerCounts(AdNetwork::A).shown, 2) << "not asked for again under the loading screen";
}

}  // namespace
}  // namespace curbside::testing
