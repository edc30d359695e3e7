// The edition without advertising (-DCURBSIDE_ADVERTS=OFF): every call site is still asked, yet nothing is
// ever ready or shown, no banner strip is kept, the store furniture is gone and the refill is a plain one,
// once a run. The suite of the default edition skips these; scripts/test.sh builds the other and runs them.
#include "integration/gameplay/GameplaySceneFixture.h"

#include "platform/ads_sdk/AdService.h"
#include "platform/ads_sdk/AdTypes.h"
#include "support/GameRunner.h"

namespace curbside::testing {

class AdFreeEdition : public GameplaySceneTest {
protected:
    void SetUp() override {
        if (kAdvertsBuilt) GTEST_SKIP() << "the edition with advertising";
        GameplaySceneTest::SetUp();
    }
    bool active(const char* name) {
        GameObject* o = engine->find(name);
        return o && o->activeInHierarchy();
    }
};

TEST_F(AdFreeEdition, TheMenuShowsNoBannerAndNoStoreFurniture) {
    makeEngine();
    engine->loadSceneNow(0);
    frames(120);
    AdService* ads = AdService::find();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->displayedBannerCount(), 0);
    EXPECT_TRUE(active("PlayButton"));
    EXPECT_TRUE(active("SettingsButton"));
    for (const char* gone : {"RateButton", "ShareButton", "MoreGamesButton", "AdLink1Button", "FeaturedGames"})
        EXPECT_FALSE(active(gone)) << gone;
}

TEST_F(AdFreeEdition, ThePlayersPauseShowsNothingAndTheRefillIsPlainOnceARun) {
    play(1, 0);
    ASSERT_TRUE(click("SteerButtons"));
    frames(60);
    ASSERT_TRUE(click("PauseButton"));
    frames(30);
    AdService* ads = AdService::find();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->showing()) << "a pause asks the facade, which has nothing";
    ASSERT_TRUE(click("ResumeButton"));
    // Into the yellow band: the plain refill is offered, taken, and not offered again.
    gm()->set_time = gm()->yellow - 1;
    frames(70);
    ASSERT_TRUE(active("FuelButton"));
    ASSERT_TRUE(click("FuelButton"));
    frames(2);
    EXPECT_FLOAT_EQ(gm()->set_time, gm()->maxFuel) << "refilled at once, no advert in between";
    gm()->set_time = gm()->yellow - 1;
    frames(70);
    EXPECT_FALSE(active("FuelButton")) << "one refill a run";
    EXPECT_FALSE(ads->showing());
}

TEST(AdFreeEditionRun, AnAutopilotLevelReportsNoShowingAtAll) {
    if (kAdvertsBuilt) GTEST_SKIP() << "the edition with advertising";
    if (!GameRunner::available()) GTEST_SKIP() << "needs the game";
    GameRunner runner;
    GameRun r =
        runner.run("--headless --autoplay --level 1 --max-seconds 200 --report " + runner.reportPath().string());
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_TRUE(r.hasReport());
    EXPECT_EQ(r.report["outcome"], "complete");
    int shown = 0;
    for (auto& [network, formats] : r.report["ads"].items())
        if (formats.is_object())
            for (auto& [format, c] : formats.items())
                if (c.is_object() && c.contains("shown")) shown += c["shown"].get<int>();
    EXPECT_EQ(shown, 0) << r.report["ads"].dump();
}

}  // namespace curbside::testing
