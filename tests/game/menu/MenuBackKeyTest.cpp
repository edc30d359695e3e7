// The back key on every screen of the menu closes the one on top; on the
// main menu it asks whether to quit.
#include "game/menu/MenuSceneFixture.h"

namespace curbside::testing {

TEST_F(MenuSceneTest, TheBackKeyClosesTheScreenOnTop) {
    open();
    ASSERT_TRUE(click("ClaimButton"));
    seconds(1.2f);
    struct Row {
        const char* how;     // the button that opens the screen
        const char* screen;  // what the back key must close
        const char* back;    // and what shows after it
    };
    const Row rows[] = {
        {"SettingsButton", "SettingsPanel", "MainMenu"},
        {"PlayButton", "PlaneSelection", "MainMenu"},
        {"ExitButton", "QuitOptions", "MainMenu"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(click(r.how)) << r.how;
        frames(1);
        ASSERT_TRUE(shown(r.screen)) << r.screen;
        input->pressBack();
        frames(1);
        EXPECT_FALSE(shown(r.screen)) << r.screen;
        EXPECT_TRUE(shown(r.back)) << r.screen;
        EXPECT_FALSE(shown("QuitOptions"))
            << "after closing " << r.screen << " the back key went on to the exit dialog";
        frames(2);
    }

    // Two deep: the controls page over the settings closes first.
    ASSERT_TRUE(click("SettingsButton"));
    ASSERT_TRUE(click("ControlsButton"));
    frames(1);
    input->pressBack();
    frames(1);
    EXPECT_FALSE(shown("ControlsPage"));
    EXPECT_TRUE(shown("SettingsPanel"));
    input->pressBack();
    frames(1);
    EXPECT_TRUE(shown("MainMenu"));

    // The level selection goes back to the main menu, as its own back button does.
    toLevelSelection();
    ASSERT_TRUE(shown("LevelSelection"));
    input->pressBack();
    frames(1);
    EXPECT_FALSE(shown("LevelSelection"));
    EXPECT_TRUE(shown("MainMenu"));

    // And on the main menu: the exit question.
    frames(2);
    input->pressBack();
    frames(1);
    EXPECT_TRUE(shown("QuitOptions"));
}

}  // namespace curbside::testing
