// A player past the new-install grace completes level 1: the end-of-run
// advertisement is asked for as the results come up, but it waits until the
// passenger has walked off and the results have been on screen for a second;
// leaving the results before that lets it go up over the menu instead.
#include "integration/gameplay/GameplaySceneFixture.h"

#include "platform/ads_sdk/AdService.h"

namespace curbside::testing {

class ResultsAdvertTest : public GameplaySceneTest {
protected:
    // Level 1 driven by putting the car in each bay, up to the completion panel.
    void completeLevelOne() {
        Prefs::setInt(PrefKeys::levelFirstTimeMarks[0], 1);  // completed on an earlier day
        ASSERT_TRUE(drive(1));
        parkIn("PickupZone");
        ASSERT_TRUE(runUntil([&] { return gm()->isDropOnce; }, 15)) << "the passenger never boarded";
        parkIn("DropZone");
        ASSERT_TRUE(runUntil([&] { return gm()->isDropAnim; }, 10)) << "the drop-off never happened";
        ASSERT_TRUE(runUntil([&] { return shown("LevelCompletePanel"); }, 6)) << "no completion panel";
        ads = AdService::find();
        ASSERT_NE(ads, nullptr);
    }
    bool walkedOff() const {
        const Character_Animation* p = Character_Animation::Instance();
        const auto& path = p->walkPath();
        return path.size() == 1 && Vec3::distance(p->transform().position(), path.back()) < 0.02f;
    }
    int videoShown() const { return ads->counts(AdNetwork::C, AdFormat::Video).shown; }
    AdService* ads = nullptr;
};

TEST_F(ResultsAdvertTest, WaitsForTheWalkAndASecondOfResults) {
    completeLevelOne();
    EXPECT_TRUE(ads->showingWaits()) << "asked for with the panel, held back";
    EXPECT_FALSE(walkedOff()) << "the passenger is still on the way";
    double panelSince = engine->unscaledTime();
    ASSERT_TRUE(runUntil([&] { return videoShown() == 1; }, 60)) << "the advertisement never went up";
    EXPECT_TRUE(walkedOff()) << "it went up before the passenger had walked off";
    EXPECT_GE(engine->unscaledTime() - panelSince, 1.0);
    EXPECT_TRUE(shown("LevelCompletePanel")) << "the results are under it, there when it closes";
    EXPECT_TRUE(Log::contains("results seen: advertisements may show"));
}

TEST_F(ResultsAdvertTest, LeavingTheResultsEarlyLetsItGoUpOverTheMenu) {
    completeLevelOne();
    frames(90);  // a second and a half of results, the passenger still walking
    ASSERT_TRUE(ads->showingWaits());
    ASSERT_TRUE(click("NextButton"));
    ASSERT_TRUE(runUntil([&] { return engine->activeSceneIndex() == 0; }, 5));
    frames(2);
    EXPECT_EQ(videoShown(), 1);
    EXPECT_TRUE(ads->showing() && !ads->showingWaits()) << "no hold outlives its scene";
    EXPECT_EQ(ads->counts(AdNetwork::B, AdFormat::Interstitial).shown, 0) << "Next's own ask met the waiting one";
}

}  // namespace curbside::testing
