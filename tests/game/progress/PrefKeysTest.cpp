/*
 * Pins the strings under which progress is saved, in three groups: fixed keys, keys built from a
 * vehicle index, and first-time marks looked up by level number. Expected spellings are written
 * out as literals, so a change to a constant or to the composing code fails here instead of
 * following along.
 */
#include "game/progress/PrefKeys.h"

#include <gtest/gtest.h>

#include <set>

namespace curbside {
namespace {

// The keys are the saved format: a changed letter silently resets a player's
// progress, so each is pinned to its on-disk spelling here.
TEST(PrefKeys, FixedKeysHaveTheirSavedSpelling) {
    const std::pair<std::string_view, std::string_view> table[] = {
        {PrefKeys::FirstTime, "FirstTime"},
        {PrefKeys::firsttime, "firsttime"},
        {PrefKeys::NoDisplay, "NoDisplay"},
        {PrefKeys::claimcar, "claimcar"},
        {PrefKeys::get_claim, "get_claim"},
        {PrefKeys::Sound, "Sound"},
        {PrefKeys::Music, "Music"},
        {PrefKeys::SFX, "SFX"},
        {PrefKeys::BackgroundSound, "BackgroundSound"},
        {PrefKeys::Cash, "Cash"},
        {PrefKeys::SelectedVehicle, "SelectedVehicle"},
        {PrefKeys::LevelLoad, "LevelLoad"},
        {PrefKeys::LockLevel, "LockLevel"},
        {PrefKeys::Score, "Score"},
        {PrefKeys::ratenow, "ratenow"},
        {PrefKeys::RateCarFirst, "RateCarFirst"},
        {PrefKeys::TrafficCars, "TrafficCars"},
    };
    // Insertion fails on a repeated spelling, so two constants can't share one saved value. The
    // comparison is case-sensitive: FirstTime and firsttime count as two keys.
    std::set<std::string_view> seen;
    for (const auto& [key, spelling] : table) {
        EXPECT_EQ(key, spelling);
        EXPECT_TRUE(seen.insert(key).second) << key << " is defined twice";
    }
}

TEST(PrefKeys, VehicleOwnedFlagsAreComposed) {
    const std::pair<int, const char*> table[] = {
        {0, "Vehicle 0"}, {1, "Vehicle 1"},   {2, "Vehicle 2"},
        {3, "Vehicle 3"}, {12, "Vehicle 12"},  // more digits, not a letter or padding
    };
    for (const auto& [index, key] : table) EXPECT_EQ(PrefKeys::vehicleOwned(index), key);
}

TEST(PrefKeys, EachLevelHasItsOwnFirstTimeMark) {
    // Irregular spellings such as "forth" and "eight" are part of the saved format and must stay.
    // Level 1 is at index 0.
    const char* expected[] = {"oneFirstTime",   "secondFirstTime", "thirdFirstTime",   "forthFirstTime",
                              "fifthFirstTime", "sixthFirstTime",  "seventhFirstTime", "eightFirstTime",
                              "ninthFirstTime", "tenthFirstTime"};
    std::set<std::string_view> seen;
    for (int level = 1; level <= 10; ++level) {
        const auto mark = PrefKeys::levelFirstTime(level);
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(mark.has_value()) << "level " << level;
        EXPECT_EQ(*mark, expected[level - 1]) << "level " << level;
        EXPECT_TRUE(seen.insert(*mark).second);
    }
    // 0 and 11 sit just outside the valid range of 1 to 10; such levels give no mark.
    for (int outside : {0, 11, -1, 100}) EXPECT_FALSE(PrefKeys::levelFirstTime(outside).has_value()) << outside;
}

}  // namespace
}  // namespace curbside
