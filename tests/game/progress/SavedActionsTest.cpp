// Every player action that writes several keys, stopped at every point of its
// way to the disk: the progress read back is always exactly the state from
// before the action or the state after it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/menu/Menumanager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Progress.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// --- a file layer that stops the process after its N-th write ----------------
//
// Wraps SQLite's own file layer and counts every call that changes a file
// (write and truncate, on the database and on its log alike). Once armed, the
// process is killed right after the chosen one, as a crash or power cut would
// stop it: nothing after that write happens.

struct StopFile {
    sqlite3_file base;
    sqlite3_file* real;  // the wrapped file, kept in the same allocation right after this
};

sqlite3_vfs* g_realVfs = nullptr;
int g_writes = 0;
int g_stopAfter = 0;  // 0: never stop

void countWrite() {
    if (g_stopAfter > 0 && ++g_writes == g_stopAfter) ::raise(SIGKILL);
}

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<StopFile*>(f)->real; }

int stopClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int stopRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int stopWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    const int rc = real(f)->pMethods->xWrite(real(f), p, n, o);
    countWrite();
    return rc;
}
int stopTruncate(sqlite3_file* f, sqlite3_int64 size) {
    const int rc = real(f)->pMethods->xTruncate(real(f), size);
    countWrite();
    return rc;
}
int stopSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int stopFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int stopLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int stopUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int stopCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int stopFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int stopSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int stopDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int stopShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int stopShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void stopShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int stopShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }

// Memory mapping is left out (version 2) so every page write goes through xWrite.
const sqlite3_io_methods g_stopMethods = {
    2,
    stopClose,
    stopRead,
    stopWrite,
    stopTruncate,
    stopSync,
    stopFileSize,
    stopLock,
    stopUnlock,
    stopCheckReserved,
    stopFileControl,
    stopSectorSize,
    stopDeviceCharacteristics,
    stopShmMap,
    stopShmLock,
    stopShmBarrier,
    stopShmUnmap,
    nullptr,
    nullptr,
};

int stopOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<StopFile*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = g_realVfs->xOpen(g_realVfs, name, f->real, flags, outFlags);
    f->base.pMethods = f->real->pMethods ? &g_stopMethods : nullptr;
    return rc;
}

/// Puts the stopping layer under every database opened from now on (child only).
void installStopLayer() {
    static sqlite3_vfs vfs;
    g_realVfs = sqlite3_vfs_find(nullptr);
    vfs = *g_realVfs;
    vfs.zName = "stop-after-write";
    vfs.szOsFile = static_cast<int>(sizeof(StopFile)) + g_realVfs->szOsFile;
    vfs.xOpen = stopOpen;
    sqlite3_vfs_register(&vfs, 1);
}

// --- the actions ----------------------------------------------------------------

struct SavedAction {
    const char* name;
    Entries before;             ///< progress on disk when the action starts
    std::function<void()> run;  ///< the action, as the game runs it
};

void PrintTo(const SavedAction& a, std::ostream* os) { *os << a.name; }

void writeAll(const Entries& entries) {
    const auto batch = Prefs::batch();
    for (const auto& [k, v] : entries) Prefs::setInt(k, v);
}

const Entries kFirstRun = {{"FirstTime", 1}, {"Music", 0}, {"Sound", 0}};

Entries with(Entries base, const Entries& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

/// A tap on one of the menu's switches, on a bare menu manager.
void pressMenuSwitch(void (Menumanager::*press)()) {
    Engine engine;
    auto* menu = engine.createObject("Menu")->addComponent<Menumanager>();
    (menu->*press)();
}

std::vector<SavedAction> actions() {
    return {
        {"FirstRunDefaults", {}, [] { Progress::writeFirstRunDefaults(); }},
        {"ClaimStartReward", kFirstRun, [] { Progress::claimStartReward(); }},
        {"FirstCompletionUnlocksAndPays",
         with(kFirstRun,
              {{"LevelLoad", 3},
               {"LockLevel", 2},
               {"oneFirstTime", 1},
               {"secondFirstTime", 1},
               {"Cash", 250},
               {"claimcar", 1}}),
         [] { Progress::completeLevel(); }},
        {"ReplayPays", with(kFirstRun, {{"LevelLoad", 1}, {"LockLevel", 1}, {"oneFirstTime", 1}, {"Cash", 100}}),
         [] { Progress::completeLevel(); }},
        {"Purchase", with(kFirstRun, {{"Cash", 1200}, {"claimcar", 1}}), [] { Progress::buyVehicle(2, 700); }},
        {"RatedAfterLevel", kFirstRun, [] { Progress::recordRatedAfterLevel(); }},
        {"RatedFromMenu", kFirstRun, [] { Progress::recordRatedFromMenu(); }},
        // The menu's switches as a tap runs them: the switch and the sound
        // player's pair in step with it, both or neither.
        {"SoundSwitchOff", kFirstRun, [] { pressMenuSwitch(&Menumanager::switchSoundStatus); }},
        {"MusicSwitchOff", kFirstRun, [] { pressMenuSwitch(&Menumanager::switchMusicStatus); }},
        {"SoundSwitchOn",
         {{"FirstTime", 1}, {"Music", 0}, {"Sound", 1}, {"SFX", 0}, {"BackgroundSound", 1}},
         [] { pressMenuSwitch(&Menumanager::switchSoundStatus); }},
    };
}

/// The state the action leaves, worked out on a memory store.
Entries afterState(const SavedAction& a) {
    Prefs::setStore(nullptr);
    writeAll(a.before);
    a.run();
    Entries out = Prefs::store().entries();
    Prefs::setStore(nullptr);
    return out;
}

Entries sorted(Entries e) {
    std::sort(e.begin(), e.end());
    return e;
}

std::string describe(const Entries& e) {
    std::string out = "{";
    for (const auto& [k, v] : e) out += " " + k + "=" + std::to_string(v);
    return out + " }";
}

/// A data folder holding only a save of `entries`, written and closed.
void freshSave(const fs::path& file, const Entries& entries) {
    for (const auto& e : fs::directory_iterator(file.parent_path())) fs::remove_all(e.path());
    PrefStore store(file);
    for (const auto& [k, v] : entries) store.setInt(k, v);
}

/// Fills the disk under `dir` with 4 KB files until it is full; returns them.
std::vector<fs::path> fillUp(const fs::path& dir) {
    std::vector<fs::path> fillers;
    for (int i = 0;; ++i) {
        fillers.push_back(dir / ("filler" + std::to_string(i)));
        std::ofstream out(fillers.back(), std::ios::binary);
        out << std::string(4096, 'f');
        if (!out.flush()) return fillers;
    }
}

class SavedActionTest : public testing::TempDirTest, public ::testing::WithParamInterface<SavedAction> {
protected:
    const fs::path file_ = dir / PrefStore::fileName;
};

TEST_P(SavedActionTest, StoppedAfterAnyWriteLeavesTheStateFromBeforeOrAfter) {
    const SavedAction& action = GetParam();
    const Entries before = sorted(action.before);
    const Entries after = afterState(action);
    ASSERT_NE(before, after) << "the action changes something";

    int stops = 0, sawBefore = 0, sawAfter = 0;
    for (int stopAfter = 1;; ++stopAfter) {
        ASSERT_LT(stopAfter, 200) << "the action never finished";
        freshSave(file_, before);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installStopLayer();
            Prefs::setStore(std::make_unique<PrefStore>(file_));
            g_stopAfter = stopAfter;
            action.run();
            Prefs::setStore(nullptr);  // closing writes too: the log goes into the file
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << "status " << status;

        const Entries found = PrefStore(file_).entries();
        EXPECT_TRUE(found == before || found == after)
            << action.name << " stopped after write " << stopAfter << ": " << describe(found) << "\nbefore "
            << describe(before) << "\nafter  " << describe(after);
        sawBefore += found == before;
        sawAfter += found == after;
        if (finished) break;
        ++stops;
    }
    EXPECT_GT(stops, 0) << "the action wrote nothing to stop after";
    EXPECT_GT(sawBefore, 0) << "an early stop keeps the old state";
    EXPECT_GT(sawAfter, 0);
}

TEST_P(SavedActionTest, OnANearlyFullDiskTheActionLandsWholeOrNotAtAll) {
    const SavedAction& action = GetParam();
    const Entries before = sorted(action.before);
    const Entries after = afterState(action);
    const fs::path mount = dir / "small";
    const fs::path file = mount / PrefStore::fileName;

    const testing::TmpfsRun run = testing::inSmallTmpfs(mount, 512, [&](testing::TmpfsReport& report) {
        // Free space left when the action runs, in 4 KB pages: none, and enough
        // for part of a commit.
        for (int freePages = 0; freePages <= 4; ++freePages) {
            const std::string at = std::string(action.name) + " with " + std::to_string(freePages) + " page(s) free: ";
            freshSave(file, before);
            Prefs::setStore(std::make_unique<PrefStore>(file));
            report.expect(Prefs::store().persistent(), at + "the store opens for writing");

            std::vector<fs::path> fillers = fillUp(mount);
            for (int i = 0; i <= freePages && !fillers.empty(); ++i) {
                fs::remove(fillers.back());
                fillers.pop_back();
            }

            action.run();
            report.expect(Prefs::store().entries() == after, at + "this run goes on with the action's result");
            const bool saved = Prefs::store().unsavedCount() == 0;
            Prefs::setStore(nullptr);

            const Entries found = PrefStore(file).entries();
            report.expect(found == before || found == after, at + "on disk " + describe(found));
            report.expect(found == (saved ? after : before), at + "what the store said it saved is what is there");

            // Once space is back, the next change saves what could not be saved before.
            for (const fs::path& f : fillers) fs::remove(f);
            {
                PrefStore store(file);
                for (const auto& [k, v] : after) store.setInt(k, v);
            }
            report.expect(PrefStore(file).entries() == after, at + "saved once space is back");
        }
        // The same on one open store: a failed commit is retried by the next one.
        freshSave(file, before);
        Prefs::setStore(std::make_unique<PrefStore>(file));
        const std::vector<fs::path> fillers = fillUp(mount);
        action.run();
        report.expect(Prefs::store().unsavedCount() > 0, "a full disk leaves the action unsaved");
        for (const fs::path& f : fillers) fs::remove(f);
        Prefs::setInt("SelectedVehicle", 1);
        report.expect(Prefs::store().unsavedCount() == 0, "the next change saves everything");
        Prefs::setStore(nullptr);
        report.expect(PrefStore(file).entries() == sorted(with(after, {{"SelectedVehicle", 1}})),
                      "the retried commit holds the action and the later change");
    });
    if (!run.mounted) GTEST_SKIP() << "cannot mount a small tmpfs for a nearly full disk here: " << run.whyNot;
    for (const std::string& f : run.failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Actions, SavedActionTest, ::testing::ValuesIn(actions()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the rules each action follows ------------------------------------------------

using ProgressRules = ::testing::Test;

TEST_F(ProgressRules, CashAdditionsSaturateAtTheThirtyTwoBitLimits) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t balance;
        std::int64_t amount;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 500, 500},
        {max - 499, 500, max},  // the last 500 that still fits
        {max - 100, 500, max},
        {max, 500, max},
        {1000, -700, 300},
        {min + 10, -700, min},
        {0, -static_cast<std::int64_t>(max) - 100, min},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Progress::addCash(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
}

TEST_F(ProgressRules, CompletingWithAHugeBalanceKeepsItAtTheLimit) {
    Prefs::setInt(PrefKeys::Cash, std::numeric_limits<std::int32_t>::max() - 20);
    Prefs::setInt(PrefKeys::LevelLoad, 4);
    Progress::completeLevel();
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Prefs::getInt(PrefKeys::LockLevel), 4);
}

TEST_F(ProgressRules, APurchaseTheCashDoesNotCoverWritesNothing) {
    Prefs::setInt(PrefKeys::Cash, 699);
    EXPECT_FALSE(Progress::buyVehicle(2, 700));
    EXPECT_EQ(Prefs::store().entries(), (Entries{{"Cash", 699}}));
    EXPECT_TRUE(Progress::buyVehicle(2, 699));
    EXPECT_EQ(Prefs::store().entries(), (Entries{{"Cash", 0}, {"Vehicle 2", 1}}));
}

TEST_F(ProgressRules, OneTimeBookkeepingRunsOnce) {
    EXPECT_TRUE(Progress::claimStartReward());
    Prefs::setInt(PrefKeys::Cash, 40);
    EXPECT_FALSE(Progress::claimStartReward()) << "no second reward";
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 40);
    EXPECT_TRUE(Progress::recordRatedAfterLevel());
    EXPECT_FALSE(Progress::recordRatedAfterLevel());
}

}  // namespace
}  // namespace curbside
