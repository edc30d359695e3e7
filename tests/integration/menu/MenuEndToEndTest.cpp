// The menu driven through the game executable: scripted clicks on control
// names, then the run report's saved preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/prefs/PrefStore.h"
#include "support/GameRunner.h"

namespace curbside::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the real executable as a separate process, so a test sees only the files and the report.
// Both seed() and run() use data_, which lets one run's saved values reach the next within a test.
class MenuEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN does not name the game executable";
        fs::create_directories(data_);
    }

    /// Saved progress as an earlier session would have left it.
    void seed(const std::vector<std::pair<std::string, int>>& values) {
        // The same directory is passed to the game as --data-dir, so the game starts with these
        // values.
        PrefStore store(data_ / PrefStore::fileName);
        for (const auto& [k, v] : values) store.setInt(k, v);
        // The game is another process and can only see what has reached the disk, so this must
        // come before run().
        store.flush();
    }

    /// Runs the game headless on `script` and returns its report.
    json run(const std::string& script, double maxSeconds = 6) {
        const fs::path scriptFile = game_.dir() / "script.txt";
        // Each script line is a time in seconds, a command and, for a click, the control's name.
        // The temporary stream closes here, before the game opens the file.
        std::ofstream(scriptFile) << script;
        const GameRun r =
            game_.run({"--headless", "--data-dir", data_.string(), "--input-script", scriptFile.string(), "--report",
                       game_.reportPath().string(), "--max-seconds", std::to_string(maxSeconds)});
        EXPECT_EQ(r.code, 0) << "game exited with code " << r.code << "\n" << r.err;
        EXPECT_TRUE(r.hasReport()) << "no report";
        // With no report, the empty object makes a lookup such as r["outcome"] null, so the
        // caller's comparison fails as well.
        return r.hasReport() ? r.report : json::object();
    }

    static bool logged(const json& report, const std::string& line) {
        // A report without a log counts as an empty one. Lines must match in full, not in part.
        for (const auto& l : report.value("log", json::array()))
            if (l.is_string() && l.get<std::string>() == line) return true;
        return false;
    }

    GameRunner game_;
    // Must be declared after game_, since members are initialised in order and this one calls
    // game_.dir().
    const fs::path data_ = game_.dir() / "data";
};

TEST_F(MenuEndToEnd, FreshInstallClaimsTheStartUpReward) {
    json r = run("0.2 click ClaimButton\n1.5 quit\n");
    EXPECT_EQ(r["outcome"], "quit");
    EXPECT_EQ(r["scene"], 0);
    // The whole object is compared, so an extra stored key fails the test just as a wrong value
    // does.
    EXPECT_EQ(r["prefs"],
              (json{{"Cash", 100}, {"FirstTime", 1}, {"Music", 0}, {"Sound", 0}, {"claimcar", 1}, {"get_claim", 1}}));
}

TEST_F(MenuEndToEnd, SwitchesSurviveARestart) {
    run("0.2 click SettingsButton\n0.4 click SoundSwitchButton\n0.6 click MusicSwitchButton\n"
        "0.8 click SettingsBackButton\n1.0 quit\n");
    // This run clicks nothing, so the switched values can only have come from the first run's
    // saved data.
    json r = run("0.5 quit\n");
    EXPECT_EQ(r["prefs"]["Sound"], 1);
    EXPECT_EQ(r["prefs"]["Music"], 1);
    EXPECT_EQ(r["prefs"]["FirstTime"], 1);
    // A missing key would read as null, which is not equal to 0, so this key and the next must
    // really be stored.
    EXPECT_EQ(r["prefs"]["SFX"], 0);
    EXPECT_EQ(r["prefs"]["BackgroundSound"], 0);
}

TEST_F(MenuEndToEnd, BuySelectAndChooseALevel) {
    // The cash is exactly the price, so buying leaves 0. LockLevel 2 is enough for level 3 to be
    // chosen.
    seed({{"FirstTime", 1}, {"Sound", 0}, {"Music", 0}, {"claimcar", 1}, {"Cash", 1000}, {"LockLevel", 2}});
    json r =
        run("0.2 click PlayButton\n0.4 click GarageNextButton\n0.6 click BuyButton\n0.7 click ConfirmBuyButton\n"
            "0.8 click GarageSelectButton\n1.0 click Level3Button\n2.5 quit\n");
    const json& p = r["prefs"];
    EXPECT_EQ(p["Vehicle 1"], 1);
    EXPECT_EQ(p["Cash"], 0);
    EXPECT_EQ(p["SelectedVehicle"], 1);
    EXPECT_EQ(p["LevelLoad"], 3);
    EXPECT_TRUE(logged(r, "ad request: NetworkA_Show_Intrestitial"));
}

TEST_F(MenuEndToEnd, NotEnoughCashAndLockedLevelsStoreNothing) {
    // One short of the 1000 that buys the vehicle in the test above, and with no LockLevel stored.
    seed({{"FirstTime", 1}, {"claimcar", 1}, {"Cash", 999}});
    json r =
        run("0.2 click PlayButton\n0.4 click GarageNextButton\n0.6 click BuyButton\n0.7 click ConfirmBuyButton\n"
            "0.8 click GarageSelectButton\n"                              // vehicle 1 not owned: garage stays
            "4.0 click GaragePrevButton\n4.2 click GarageSelectButton\n"  // the free vehicle
            "4.4 click Level2Button\n5.0 quit\n");
    const json& p = r["prefs"];
    EXPECT_EQ(p["Cash"], 999);
    // The key must be absent altogether; a stored 0 would fail too.
    EXPECT_FALSE(p.contains("Vehicle 1"));
    EXPECT_EQ(p["SelectedVehicle"], 0);
    EXPECT_FALSE(p.contains("LevelLoad"));
    EXPECT_TRUE(logged(r, "click: no active button named Level2Button"));
}

TEST_F(MenuEndToEnd, ExitDialogQuitsTheGame) {
    // The script has no quit line, so only the dialog can end the run early. The limit of 20
    // seconds keeps a run that timed out well apart from the 5 seconds checked below.
    json r = run("0.2 click ClaimButton\n1.5 back\n1.7 click QuitYesButton\n", 20);
    EXPECT_EQ(r["outcome"], "quit");
    EXPECT_LT(r["sim_seconds"].get<double>(), 5.0);
}

}  // namespace
}  // namespace curbside::testing
