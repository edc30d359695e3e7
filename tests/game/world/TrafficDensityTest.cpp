// The player's traffic setting: what it makes of a level's own number of
// cars, and how it is kept in the preference store.
#include "game/world/TrafficDensity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/progress/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

TEST(TrafficDensity, ScalesTheLevelsCarsAndNeverPastTheRoadsPlaces) {
    struct Case {
        int levelCars, setting, places, kept;
    };
    const Case table[] = {
        {8, 8, 13, 8},                   // the standard leaves a level as it is...
        {3, 8, 13, 3},   {8, 8, 2, 8},   // ...even where its road has fewer places than it asks for
        {8, 4, 13, 4},                   // fewer, in proportion
        {3, 4, 13, 2},                   // 1.5 rounds up
        {3, 1, 13, 1},                   // a level with traffic keeps a car above none
        {5, 0, 13, 0},                   // none
        {8, 12, 13, 12},                 // more, in proportion
        {8, 16, 13, 13},                 // but only as many as there are places
        {3, 16, 13, 6},  {8, 16, 5, 8},  // more never takes away what the level had
        {0, 16, 13, 0},                  // a level without traffic stays without
    };
    for (const Case& c : table)
        EXPECT_EQ(TrafficDensity::carsFor(c.levelCars, c.setting, c.places), c.kept)
            << c.levelCars << " cars, setting " << c.setting << ", " << c.places << " places";
}

using TrafficDensityPrefs = testing::TempDirTest;

TEST_F(TrafficDensityPrefs, StandardUntilSetAndNothingWrittenByReading) {
    EXPECT_EQ(TrafficDensity::cars(), TrafficDensity::kStandard);
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::TrafficCars));
}

TEST_F(TrafficDensityPrefs, SavedWithinRangeAndReadBack) {
    const std::pair<int, int> table[] = {{3, 3}, {0, 0}, {16, 16}, {17, 16}, {-2, 0}, {8, 8}};
    for (const auto& [asked, saved] : table) {
        EXPECT_EQ(TrafficDensity::setCars(asked), saved) << asked;
        EXPECT_EQ(Prefs::getInt(PrefKeys::TrafficCars), saved) << asked;
        EXPECT_EQ(TrafficDensity::cars(), saved) << asked;
    }
    // A value out of range on disk (edited by hand, or from a later version) is read into range.
    Prefs::setInt(PrefKeys::TrafficCars, 40);
    EXPECT_EQ(TrafficDensity::cars(), TrafficDensity::kMost);
    Prefs::setInt(PrefKeys::TrafficCars, -5);
    EXPECT_EQ(TrafficDensity::cars(), TrafficDensity::kFewest);
}

TEST_F(TrafficDensityPrefs, KeptInTheSaveFileAcrossRuns) {
    const fs::path file = dir / "data" / PrefStore::fileName;
    Prefs::setStore(std::make_unique<PrefStore>(file));
    TrafficDensity::setCars(5);
    Prefs::flush();
    Prefs::setStore(nullptr);
    EXPECT_EQ(TrafficDensity::cars(), TrafficDensity::kStandard) << "a fresh memory store knows nothing of it";

    Prefs::setStore(std::make_unique<PrefStore>(file));
    EXPECT_EQ(TrafficDensity::cars(), 5);
    Prefs::setStore(nullptr);
}

}  // namespace
}  // namespace curbside
