// The second drop-off fade controller, driven by its own flags only.
#include "PassengerScene.h"
#include "game/level/Gm.h"
#include "platform/core/Time.h"

namespace curbside::test {
namespace {

class GmTest : public PassengerScene {
protected:
    Gm* gmFade = nullptr;

    void SetUp() override {
        build(5.0f);
        gmFade = engine->createObject("Gm")->addComponent<Gm>();
        gmFade->isAnimation = gmFade->isDropOnce = gmFade->isDropAnim = gmFade->isDrop = true;
        engine->frame(0.02f);
        // As after boarding: the passenger hidden and switched off.
        figure->setEnabled(false);
        passenger->setEnabled(false);
    }
};

TEST_F(GmTest, StartClearsItsOwnFlagsOnlyAndThenItIdles) {
    EXPECT_EQ(Gm::Instance(), gmFade);
    EXPECT_FALSE(gmFade->isAnimation || gmFade->isDropOnce || gmFade->isDropAnim || gmFade->isDrop);
    // The level run manager's flags of the same names do not raise it.
    gm->isAnimation = gm->isDropOnce = true;
    engine->runFrames(5, 0.02f);
    EXPECT_EQ(gmFade->pendingInvokes(), 0);
    EXPECT_FALSE(figure->enabled());
    EXPECT_FALSE(fade->enabled());
}

TEST_F(GmTest, WholeFadeInOneFrameThenDropdoneTwoSecondsLater) {
    gmFade->isDropOnce = gmFade->isAnimation = true;
    engine->frame(0.02f);
    EXPECT_TRUE(figure->enabled());
    EXPECT_TRUE(fade->enabled());
    // Steps of 0.002 from 0: the last colour drawn is the last alpha not above 1.
    EXPECT_LE(fade->color.a, 1.0f);
    EXPECT_GT(fade->color.a, 0.997f);
    EXPECT_EQ(fade->color.r, 0);
    // One delayed call per pass: alpha 0, 0.002, ... up to 1, about 501 of them.
    EXPECT_GE(gmFade->pendingInvokes(), 499);
    EXPECT_LE(gmFade->pendingInvokes(), 503);

    gmFade->isAnimation = false;  // no more passes
    engine->runFor(1.9f, 0.02f);
    EXPECT_FALSE(gmFade->isDropAnim);
    EXPECT_TRUE(fade->enabled());
    engine->runFor(0.2f, 0.02f);
    EXPECT_TRUE(gmFade->isDropAnim);
    EXPECT_FALSE(gmFade->isDropOnce);
    EXPECT_FALSE(fade->enabled());
    EXPECT_TRUE(passenger->enabled());
    EXPECT_FALSE(gm->isDropAnim);  // the level run manager's flag is a different field
    EXPECT_EQ(gmFade->pendingInvokes(), 0);
}

TEST_F(GmTest, FadeLoopEndsWhenTimeStandsStill) {
    Time::setTimeScale(0);
    gmFade->isDropOnce = gmFade->isAnimation = true;
    engine->frame(0.02f);
    EXPECT_EQ(gmFade->pendingInvokes(), 1);
    EXPECT_EQ(fade->color, Color::black(0));
    engine->frame(0.02f);  // repeats every frame while both flags hold
    EXPECT_EQ(gmFade->pendingInvokes(), 2);
    Time::setTimeScale(1);
}

}  // namespace
}  // namespace curbside::test
