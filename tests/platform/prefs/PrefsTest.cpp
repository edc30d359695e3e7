/*
 * Exercises the static Prefs calls against the PrefStore installed behind them, first in memory
 * and then backed by a file. The installed store is shared static state, so a call made after
 * setStore reaches the new store, and setStore(nullptr) drops the old one with its values.
 */
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

using PrefsTest = testing::TempDirTest;

TEST_F(PrefsTest, StartsWithAnEmptyMemoryStore) {
    EXPECT_FALSE(Prefs::store().persistent());
    EXPECT_FALSE(Prefs::hasKey("LevelLoad"));
    EXPECT_EQ(Prefs::getInt("LevelLoad"), 0);
}

TEST_F(PrefsTest, CallsReachTheInstalledStore) {
    auto owned = std::make_unique<PrefStore>();
    // Taken before the move, because owned is null afterwards.
    PrefStore* installed = owned.get();
    Prefs::setStore(std::move(owned));

    Prefs::setInt("LevelLoad", 4);
    EXPECT_EQ(installed->getInt("LevelLoad"), 4);
    installed->setInt("SelectedVehicle", 2);
    EXPECT_TRUE(Prefs::hasKey("SelectedVehicle"));
    EXPECT_EQ(Prefs::getInt("SelectedVehicle"), 2);
    EXPECT_EQ(&Prefs::store(), installed);
}

TEST_F(PrefsTest, ResettingDropsEverything) {
    Prefs::setInt("Cash", 100);
    Prefs::setStore(nullptr);
    EXPECT_FALSE(Prefs::hasKey("Cash"));
}

TEST_F(PrefsTest, AFileBackedStoreKeepsWritesAcrossRuns) {
    const fs::path file = dir / "data" / PrefStore::fileName;

    Prefs::setStore(std::make_unique<PrefStore>(file));
    Prefs::setInt("BackgroundSound", 0);
    Prefs::flush();
    Prefs::setStore(nullptr);  // closes the file, as quitting would

    Prefs::setStore(std::make_unique<PrefStore>(file));
    EXPECT_TRUE(Prefs::store().persistent());
    // hasKey is needed here: the saved 0 is also what getInt gives for an unset key.
    EXPECT_TRUE(Prefs::hasKey("BackgroundSound"));
    EXPECT_EQ(Prefs::getInt("BackgroundSound"), 0);
    Prefs::setStore(nullptr);
}

}  // namespace
}  // namespace curbside
