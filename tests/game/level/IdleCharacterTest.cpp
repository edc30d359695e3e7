// The standing figure's animation is held still every frame.
#include <gtest/gtest.h>

#include "game/level/Idle_character.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"

namespace curbside::test {
namespace {

TEST(IdleCharacterTest, HoldsSpeedAtZeroEveryFrame) {
    Engine engine;
    GameObject* figure = engine.createObject("Standing");
    auto* animator = figure->addComponent<Animator>();
    figure->addComponent<Idle_character>()->Idle_Animation = animator;
    // One push of either sign rules out a mere upper or lower limit: after a single frame both 2.5
    // and -1 must read 0.
    for (float pushed : {2.5f, -1.0f}) {
        animator->setFloat("speed", pushed);
        engine.frame(1.0f / 60.0f);
        // Tells a parameter held at 0 from one that is no longer there.
        EXPECT_TRUE(animator->hasFloat("speed"));
        EXPECT_EQ(animator->getFloat("speed"), 0.0f);
    }
}

}  // namespace
}  // namespace curbside::test
