// Leaving the window pauses a running level, without the advert the player's own pause asks for; the menu runs on.
#include "integration/gameplay/GameplaySceneFixture.h"

#include "game/ads/AdManager.h"

namespace curbside::testing {

TEST_F(GameplaySceneTest, LosingTheWindowPausesARunningLevelAndTheMenuRunsOn) {
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    frames(30);
    float clock = gm()->set_time;
    engine->notifyFocus(false);
    frames(1);
    EXPECT_TRUE(shown("PausePanel")) << "the player comes back to the pause panel";
    EXPECT_LT(engine->timeScale(), 0.01f);
    EXPECT_EQ(AdManager::Instance()->count("NetworkA_Show_Intrestitial"), 0) << "not the player's choice: no advert";
    engine->notifyFocus(true);
    engine->notifyFocus(false);  // lost again while paused: still paused, nothing toggles back
    frames(600);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_NEAR(gm()->set_time, clock, 1.0f) << "ten seconds away cost no level time";

    // The player's own pause does ask for one.
    ASSERT_TRUE(click("ResumeButton"));
    ASSERT_TRUE(click("PauseButton"));
    EXPECT_EQ(AdManager::Instance()->count("NetworkA_Show_Intrestitial"), 1);

    makeEngine();
    engine->loadSceneNow(0);
    frames(5);
    engine->notifyFocus(false);
    frames(1);
    EXPECT_FLOAT_EQ(engine->timeScale(), 1.0f) << "nothing to pause in the menu";
}

}  // namespace curbside::testing
