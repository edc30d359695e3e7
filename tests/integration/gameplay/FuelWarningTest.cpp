// Low fuel reads without colour: a LOW tag blinking with a "!" badge in the
// red band, none in the yellow one; and the colour-blind-safe palette when chosen.
#include "content/Palette.h"
#include "content/gameplay/FuelWarning.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/ui/Image.h"

namespace curbside::testing {

using content::FuelBand;
using content::Palette;

// Each pass starts a new engine through play(), so the second palette does not inherit the clock,
// tag or badge of the first.
TEST_F(GameplaySceneTest, OnlyTheLastBandSaysLowBlinkingWithABadge) {
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "safe palette" : "standard palette");
        // The palette is chosen before play(), so the scene is built with it already in force.
        Palette::setColourSafe(safe);
        play(3);
        ASSERT_TRUE(click("SteerButtons"));
        frames(2);
        Image* fill = obj("FuelFill")->getComponent<Image>();
        EXPECT_FALSE(shown("FuelLow"));
        EXPECT_FALSE(shown("FuelBadge"));

        // Setting the clock just below the level's own threshold avoids waiting for it. The 60
        // frames that follow take about one second, so the clock stays near where it was put.
        gm()->set_time = gm()->yellow - 1;  // into the yellow band: 74 % left, not low
        int lowFrames = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            // shown() adds 1 for a frame with the tag visible, so the total is out of 60.
            lowFrames += shown("FuelLow");
            EXPECT_FALSE(shown("FuelBadge"));
        }
        EXPECT_EQ(lowFrames, 0) << "LOW with three quarters of the time left";
        EXPECT_TRUE(shown("FuelButton")) << "the yellow band offers the refill";
        EXPECT_EQ(fill->color.g, Palette::fuel(FuelBand::Low, safe).g);

        gm()->set_time = gm()->red - 1;  // into the red band
        lowFrames = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            lowFrames += shown("FuelLow");
            EXPECT_TRUE(shown("FuelBadge"));
        }
        // A tag that never showed would count 0 and one that stayed lit 60, so 11 to 49 passes
        // only if it was seen both on and off, without fixing the blink's phase.
        EXPECT_GT(lowFrames, 10);
        EXPECT_LT(lowFrames, 50) << "the tag blinks in the red band";
        const Color want = Palette::fuel(FuelBand::Critical, safe);
        EXPECT_FLOAT_EQ(fill->color.r, want.r);
        EXPECT_FLOAT_EQ(fill->color.g, want.g);
        EXPECT_FLOAT_EQ(fill->color.b, want.b);
    }
}

// A threshold belongs to the band below it: with 90 and 60, 90.5 is full but 90 is low, and 61 is
// low but 60 is critical.
TEST(FuelBands, FollowTheLevelsThresholds) {
    using content::FuelWarning;
    struct Case {
        float left;
        FuelBand band;
    } cases[] = {{120, FuelBand::Full}, {90.5f, FuelBand::Full},  {90, FuelBand::Low},
                 {61, FuelBand::Low},   {60, FuelBand::Critical}, {0, FuelBand::Critical}};
    for (const Case& c : cases) EXPECT_EQ(FuelWarning::band(c.left, 90, 60), c.band) << c.left;
}

}  // namespace curbside::testing
