// The back key pauses a level and resumes it, through the same buttons a tap uses.
#include "integration/gameplay/GameplaySceneFixture.h"

namespace curbside::testing {

TEST_F(GameplaySceneTest, TheBackKeyPausesAndResumesTheLevel) {
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    frames(5);
    auto* input = engine->system<InputSystem>();
    ASSERT_NE(input, nullptr);

    input->pressBack();
    frames(1);
    EXPECT_TRUE(shown("PausePanel")) << "Escape pauses";
    EXPECT_LT(engine->timeScale(), 0.01f);

    frames(3);
    input->pressBack();
    frames(1);
    EXPECT_FALSE(shown("PausePanel")) << "Escape on the pause panel resumes";
    EXPECT_FLOAT_EQ(engine->timeScale(), 1.0f);
}

}  // namespace curbside::testing

namespace curbside::testing {

// Each end-of-level or prompt panel: the back key takes its way out.
TEST_F(GameplaySceneTest, TheBackKeyLeavesEveryPanelOfALevel) {
    struct Row {
        const char* panel;
        const char* then;  // what is on screen after the back key ("" = the menu is loading)
    };
    const Row rows[] = {
        {"RateUsPanel", "LevelCompletePanel"},  // "not now" brings the completion panel back
        {"LevelFailedPanel", ""},
        {"LevelCompletePanel", ""},
    };
    for (const Row& r : rows) {
        play(1);
        ASSERT_TRUE(click("SteerButtons"));
        frames(2);
        obj("GamePlay")->setActive(false);
        obj(r.panel)->setActive(true);
        frames(1);
        engine->system<InputSystem>()->pressBack();
        frames(1);
        if (*r.then) {
            EXPECT_FALSE(shown(r.panel)) << r.panel;
            EXPECT_TRUE(shown(r.then)) << r.panel;
        } else {
            // The menu's loading screen comes up over the panel.
            EXPECT_TRUE(shown("LoadingBar")) << r.panel << ": not on the way to the menu";
            EXPECT_TRUE(Menumanager::main) << r.panel;
        }
    }
}

TEST_F(GameplaySceneTest, TheBackKeyDuringTheSteeringChoicePausesWithThePanelAlone) {
    play(1);
    ASSERT_TRUE(shown("ControlsPanel"));
    engine->system<InputSystem>()->pressBack();
    frames(1);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(shown("ControlsPanel"));
    frames(2);
    engine->system<InputSystem>()->pressBack();
    frames(1);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_TRUE(shown("ControlsPanel"));
}

}  // namespace curbside::testing
