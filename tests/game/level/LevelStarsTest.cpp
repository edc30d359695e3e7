// Stars for a completed level: by the time left and the bumps, the best kept
// per level under its own key.
#include <gtest/gtest.h>

#include <memory>

#include "content/StarRow.h"
#include "game/level/LevelStars.h"
#include "game/progress/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"

namespace curbside {
namespace {

TEST(LevelStars, ByTimeLeftAndBumps) {
    struct Case {
        float left, limit;
        int bumps, stars;
    };
    const Case cases[] = {
        {90, 180, 0, 3},   // half the time left, clean
        {89, 180, 0, 2},   // just under half
        {120, 180, 1, 2},  // one bump costs the third star
        {45, 180, 2, 2},   // a quarter left, two bumps
        {44, 180, 0, 1},   // under a quarter
        {150, 180, 3, 1},  // three bumps
        {0, 0, 0, 1},      // no limit known: a completion is still one star
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelStars::starsFor(c.left, c.limit, c.bumps), c.stars)
            << c.left << "/" << c.limit << ", " << c.bumps;
}

TEST(LevelStars, CrashVolumeRisesWithTheChangeOfSpeed) {
    LevelStars stars;  // bump at 3 m/s, full volume at 12 m/s
    struct Case {
        float change, volume;
    };
    const Case cases[] = {
        {3, 0.25f},  // the smallest bump is still heard
        {7.5f, 0.625f},
        {12, 1},
        {40, 1},  // held at full
    };
    for (const Case& c : cases) EXPECT_NEAR(stars.crashVolume(c.change), c.volume, 1e-5f) << c.change;
}

TEST(LevelStars, KeepsTheBestPerLevelUnderItsOwnKey) {
    EXPECT_EQ(PrefKeys::levelStars(4), "LevelStars 4");
    EXPECT_FALSE(PrefKeys::levelStars(0));
    EXPECT_FALSE(PrefKeys::levelStars(11));

    Prefs::setInt(PrefKeys::LevelLoad, 4);
    EXPECT_EQ(LevelStars::record(100, 150).stars, 3);
    EXPECT_EQ(LevelStars::best(4), 3);
    const LevelStars::Result worse = LevelStars::record(10, 150);
    EXPECT_EQ(worse.stars, 1);
    EXPECT_EQ(worse.best, 3) << "a worse run keeps the best";
    EXPECT_EQ(Prefs::getInt("LevelStars 4"), 3);
    EXPECT_EQ(LevelStars::best(5), 0);

    // A level number outside 1 to 10 keeps nothing.
    Prefs::setInt(PrefKeys::LevelLoad, 0);
    LevelStars::record(100, 150);
    EXPECT_FALSE(Prefs::store().hasKey("LevelStars 0"));
}

TEST(LevelStars, TheCompletionLineSaysWhatEarnedThem) {
    EXPECT_EQ(content::StarRow::describe(3, 65.4f, 0, 3), "1:05 LEFT, NO BUMPS");
    EXPECT_EQ(content::StarRow::describe(2, 30, 1, 2), "0:30 LEFT, 1 BUMP");
    EXPECT_EQ(content::StarRow::describe(1, 5, 4, 3), "0:05 LEFT, 4 BUMPS - BEST 3 STARS");
}

}  // namespace
}  // namespace curbside
