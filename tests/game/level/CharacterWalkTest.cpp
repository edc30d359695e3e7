// The walking figure's 65..80 cycle along world x, in single precision.
#include <gtest/gtest.h>

#include <memory>

#include "game/level/Character_walk.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "support/Harness.h"

namespace curbside::test {
namespace {

struct WalkCase {
    const char* name;
    float startX;
    // From 70 the figure has 10 units to cover at 0.01 a step, hence 1000. A start at or beyond 80
    // takes 0, which skips the approach and goes straight to the wrapping step.
    int stepsToPass80;  // the step after which x first reaches 80 (0: never walks there first)
};

class CharacterWalkTest : public testing::EngineTest, public ::testing::WithParamInterface<WalkCase> {
protected:
    // SetUp creates the figure through the engine, so the engine has to exist before it runs.
    CharacterWalkTest() { engine = std::make_unique<Engine>(); }
    GameObject* figure = nullptr;
    Character_walk* walk = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        figure = engine->createObject("Walker");
        figure->transform().setPosition({GetParam().startX, 0.25f, -7});
        animator = figure->addComponent<Animator>();
        walk = figure->addComponent<Character_walk>();
        walk->walk_Animation = animator;
    }
    float posX() const { return figure->transform().position().x; }
};

TEST_P(CharacterWalkTest, WalksTo80ThenJumpsBackTo6501) {
    const WalkCase& c = GetParam();
    if (c.stepsToPass80 > 0) {
        // Stopping one step short and then taking a single step pins the exact step on which 80 is
        // reached, not merely that it is reached.
        exactSteps(c.stepsToPass80 - 1);
        EXPECT_LT(walk->x, 80.0f);
        exactSteps(1);
        EXPECT_GE(walk->x, 80.0f);
        EXPECT_EQ(posX(), walk->x);
    }
    const float standing = posX();
    exactSteps(1);
    EXPECT_EQ(walk->x, 65.0f);
    EXPECT_EQ(posX(), standing);  // no move on the wrapping step
    exactSteps(1);
    // The expected value is the same single-precision sum the first step after the wrap makes, so
    // exact equality holds where a decimal 65.01 might differ in the last bit.
    EXPECT_EQ(walk->x, 65.0f + 0.01f);
    EXPECT_EQ(posX(), 65.0f + 0.01f);
    EXPECT_EQ(figure->transform().position().y, 0.25f);
    EXPECT_EQ(figure->transform().position().z, -7.0f);
    EXPECT_TRUE(animator->getBool("Grounded"));
}

INSTANTIATE_TEST_SUITE_P(Starts, CharacterWalkTest,
                         ::testing::Values(WalkCase{"From70", 70.0f, 1000}, WalkCase{"FromBeyond80", 85.0f, 0},
                                           WalkCase{"At80", 80.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace curbside::test
