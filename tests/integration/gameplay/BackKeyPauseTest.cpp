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

} // namespace curbside::testing
