#include "platform/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Searches every line the log currently holds, so a match may come from an earlier store unless
// the test cleared the log.
bool logMentions(std::string_view part) {
    for (const auto& line : Log::lines())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

// Binary mode keeps the bytes exact for comparing copies. A file that cannot be opened reads as an
// empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file, so nothing of an earlier save remains behind the new bytes.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs raw SQL against a file, to lay down saved data the game never writes itself.
void runSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied before SQLite's buffer is freed; err stays null when the SQL succeeds.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    // Closed before the check below, which returns on failure and would otherwise leave the
    // connection open on the test's file.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Names a save file in the test's temporary folder without creating it; it appears once a store or
// a helper writes there.
class PrefStoreFileTest : public curbside::testing::TempDirTest {
protected:
    const fs::path file_ = dir / PrefStore::fileName;
};

// --- the same contract from memory and from a file -------------------------

struct StoreKind {
    const char* name;
    // Chooses the constructor in make(): with a path for a file store, without one for a memory
    // store.
    bool onFile;
};

class PrefStoreContractTest : public PrefStoreFileTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    std::unique_ptr<PrefStore> make() {
        if (GetParam().onFile) return std::make_unique<PrefStore>(file_);
        return std::make_unique<PrefStore>();
    }
};

TEST_P(PrefStoreContractTest, MissingKeyReadsZeroAndIsAbsent) {
    auto store = make();
    EXPECT_FALSE(store->hasKey("Cash"));
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_TRUE(store->entries().empty());
}

TEST_P(PrefStoreContractTest, SettingZeroStillCreatesTheKey) {
    // Presence marks are tested with hasKey, so writing 0 must count as set.
    auto store = make();
    store->setInt("Sound", 0);
    // A store that treated 0 as "not there" would still pass the getInt check below; only hasKey
    // tells the two apart.
    EXPECT_TRUE(store->hasKey("Sound"));
    EXPECT_EQ(store->getInt("Sound"), 0);
}

TEST_P(PrefStoreContractTest, OverwriteKeepsOnlyTheLatestValue) {
    auto store = make();
    store->setInt("Cash", 100);
    store->setInt("Cash", 600);
    store->setInt("Cash", 350);
    EXPECT_EQ(store->getInt("Cash"), 350);
    // Comparing the full list also shows that three writes left one entry, not three.
    EXPECT_EQ(store->entries(), (Entries{{"Cash", 350}}));
}

TEST_P(PrefStoreContractTest, KeysDifferingOnlyInCaseAreSeparate) {
    auto store = make();
    store->setInt("FirstTime", 1);
    // Checked before the lower-case key is written, so a lookup that ignored case would find
    // FirstTime here and fail.
    EXPECT_FALSE(store->hasKey("firsttime"));
    store->setInt("firsttime", 7);
    EXPECT_EQ(store->getInt("FirstTime"), 1);
    EXPECT_EQ(store->getInt("firsttime"), 7);
    EXPECT_FALSE(store->hasKey("FIRSTTIME"));
}

TEST_P(PrefStoreContractTest, HoldsTheWholeInt32Range) {
    auto store = make();
    // Both ends of the range catch a value that is narrowed, or that loses its sign, on its way
    // through the store.
    store->setInt("low", std::numeric_limits<std::int32_t>::min());
    store->setInt("high", std::numeric_limits<std::int32_t>::max());
    store->setInt("minus", -500);
    EXPECT_EQ(store->getInt("low"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->getInt("high"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->getInt("minus"), -500);
}

TEST_P(PrefStoreContractTest, EntriesAreSortedByKey) {
    auto store = make();
    store->setInt("Vehicle 2", 1);
    store->setInt("Cash", 5);
    store->setInt("LockLevel", 3);
    // The keys were written in the order V, C, L, so insertion order would fail here.
    EXPECT_EQ(store->entries(), (Entries{{"Cash", 5}, {"LockLevel", 3}, {"Vehicle 2", 1}}));
}

TEST_P(PrefStoreContractTest, FlushKeepsValues) {
    auto store = make();
    store->setInt("SFX", 0);
    store->flush();
    EXPECT_TRUE(store->hasKey("SFX"));
    EXPECT_EQ(store->getInt("SFX"), 0);
    // A memory store accepts flush() as well, but still reports that nothing outlives it.
    EXPECT_EQ(store->persistent(), GetParam().onFile);
}

// The lambda turns the kind's name into the test's suffix, so a failure reads as Memory or File
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Kinds, PrefStoreContractTest,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"File", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- persistence ------------------------------------------------------------

TEST_F(PrefStoreFileTest, ValuesSurviveReopening) {
    // Keys that would break a store that pasted them into SQL, or lost their
    // length, are among the rows.
    const Entries written = {
        {"", 4},
        {"Cash", 1100},
        {"LockLevel", 10},
        {"Robert'); DROP TABLE prefs;--", 9},
        {"Vehicle 3", 1},
        {"caf\xc3\xa9 \"quoted\"", -2},
        {std::string("nul\0inside", 10), 12},
        {"high", std::numeric_limits<std::int32_t>::max()},
        {"low", std::numeric_limits<std::int32_t>::min()},
    };
    {
        // The inner scope ends this store before the file is opened again; otherwise the second
        // one would open as a read-only copy.
        PrefStore store(file_);
        ASSERT_TRUE(store.persistent());
        for (const auto& [key, value] : written) store.setInt(key, value);
    }
    PrefStore reopened(file_);
    Entries expected = written;
    // entries() comes back sorted by key while the rows above are not, so the expected list is
    // sorted the same way. The empty key goes first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reopened.entries(), expected);
    // That key is 10 bytes long with a zero byte after "nul". A store that stopped at the zero
    // would have saved it under "nul".
    EXPECT_FALSE(reopened.hasKey("nul"));
}

TEST_F(PrefStoreFileTest, OverwritingALoadedValueIsSaved) {
    { PrefStore(file_).setInt("Cash", 100); }
    {
        PrefStore store(file_);
        // Here the key comes from the file, not from a write in this run, so the overwrite has to
        // replace a row that already exists.
        EXPECT_EQ(store.getInt("Cash"), 100);
        store.setInt("Cash", 600);
    }
    EXPECT_EQ(PrefStore(file_).getInt("Cash"), 600);
}

TEST_F(PrefStoreFileTest, DefaultConstructedKeyIsTheEmptyKey) {
    // A string_view with no data pointer must not end up as a NULL key.
    { PrefStore(file_).setInt(std::string_view{}, 3); }
    // The temporary store above is destroyed at the end of its statement, so this one reads the
    // key from disk.
    PrefStore reopened(file_);
    EXPECT_TRUE(reopened.hasKey(""));
    EXPECT_EQ(reopened.getInt(""), 3);
    // An empty log shows that neither the write nor the reload had anything to complain about.
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(PrefStoreFileTest, CreatesMissingFolders) {
    // Two folder levels are missing, so creating just the last one would not be enough.
    const fs::path nested = dir / "a" / "b" / PrefStore::fileName;
    { PrefStore(nested).setInt("Cash", 42); }
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(PrefStore(nested).getInt("Cash"), 42);
}

TEST_F(PrefStoreFileTest, KilledProcessLosesNothingItHadWritten) {
    // Forked before any store exists, so the child alone opens the file and the parent holds no
    // connection or lock on it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No destructor, no close, no flush: the process just dies.
        PrefStore store(file_);
        store.setInt("Cash", 600);
        store.setInt("LockLevel", 4);
        store.setInt("Cash", 1100);
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves that the child died from the signal. Had it reached _exit(3), it would count as a
    // normal exit and the test would stop here.
    ASSERT_TRUE(WIFSIGNALED(status));

    PrefStore store(file_);
    // Cash is 1100, not the earlier 600, so each write outside a batch had left the process by the
    // time setInt returned.
    EXPECT_EQ(store.entries(), (Entries{{"Cash", 1100}, {"LockLevel", 4}}));
}

TEST_F(PrefStoreFileTest, FlushPutsEverythingInTheMainFile) {
    // After a flush the main file alone holds the data, with no log beside it.
    PrefStore store(file_);
    store.setInt("SFX", 0);
    store.setInt("BackgroundSound", 1);
    store.flush();

    const fs::path copy = dir / "copy.sqlite3";
    // Copied while the store is still open, and without any side files. Rows still waiting in a
    // write-ahead log would be missing from the copy.
    fs::copy_file(file_, copy);
    PrefStore fromCopy(copy);
    EXPECT_EQ(fromCopy.entries(), (Entries{{"BackgroundSound", 1}, {"SFX", 0}}));
}

TEST_F(PrefStoreFileTest, RewritingTheSameValueLeavesItSaved) {
    {
        PrefStore store(file_);
        store.setInt("claimcar", 1);
        // Writing an unchanged value is tried twice in one run, then again after a reload, since a
        // store might handle a loaded value differently from one it has just written.
        store.setInt("claimcar", 1);
    }
    {
        PrefStore store(file_);
        store.setInt("claimcar", 1);
    }
    EXPECT_EQ(PrefStore(file_).entries(), (Entries{{"claimcar", 1}}));
}

// --- batches ------------------------------------------------------------------

// What another reader of the file sees right now, without going through a store.
Entries onDisk(const fs::path& p) {
    Entries out;
    sqlite3* db = nullptr;
    // A separate read-only connection sees only what has been committed, never what a store still
    // holds in memory or in an open transaction.
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // If the query cannot be prepared, the result stays empty, so the caller's comparison
        // fails instead of the helper.
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
    }
    // Also reached when opening failed, because SQLite normally hands back a handle even then and
    // it has to be released.
    sqlite3_close(db);
    return out;
}

TEST_F(PrefStoreFileTest, ABatchIsInvisibleOnDiskUntilItEndsAndItsReadsSeeItsWrites) {
    PrefStore store(file_);
    store.setInt("Cash", 100);
    {
        // The batch lasts as long as this object; leaving the scope normally is what commits it.
        const auto batch = PrefStore::Batch(store);
        store.setInt("claimcar", 1);
        // Reads 100 and writes 600. If reads went to the committed data, a second change in the
        // same batch would lose the first.
        store.setInt("Cash", store.getInt("Cash") + 500);
        EXPECT_EQ(store.getInt("Cash"), 600) << "reads inside see the batch's writes";
        EXPECT_TRUE(store.hasKey("claimcar"));
        {
            // Batches nest: this one's end hands its write to the outer batch, and only the
            // outermost end reaches the disk.
            const auto inner = PrefStore::Batch(store);
            store.setInt("LockLevel", 2);
        }
        EXPECT_EQ(onDisk(file_), (Entries{{"Cash", 100}})) << "an inner batch's end commits nothing";
    }
    // All three changes arrive together. Capital letters sort before small ones, which puts
    // claimcar last.
    EXPECT_EQ(onDisk(file_), (Entries{{"Cash", 600}, {"LockLevel", 2}, {"claimcar", 1}}));
}

TEST_F(PrefStoreFileTest, ABatchLeftByAnExceptionPutsBackWhatItChanged) {
    PrefStore store(file_);
    store.setInt("Cash", 100);
    try {
        const PrefStore::Batch batch(store);
        store.setInt("Cash", 50);
        store.setInt("Vehicle 2", 1);
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(store.entries(), (Entries{{"Cash", 100}}));
    EXPECT_EQ(store.unsavedCount(), 0u);
    store.setInt("LockLevel", 1);
    EXPECT_EQ(onDisk(file_), (Entries{{"Cash", 100}, {"LockLevel", 1}})) << "nothing of the batch reaches the file";
}

// --- one writer per data folder ----------------------------------------------------

TEST_F(PrefStoreFileTest, ASecondCopyShowsTheProgressAndOverwritesNothing) {
    // Stays alive to the end of the test, which is what keeps the second store from becoming the
    // writer.
    PrefStore first(file_);
    first.setInt("Cash", 1200);
    first.setInt("Vehicle 1", 1);

    // Drops anything logged so far, so the single line counted below belongs to the second store.
    Log::clear();
    PrefStore second(file_);
    EXPECT_EQ(second.mode(), PrefStore::Mode::ReadOnly);
    EXPECT_EQ(second.entries(), (Entries{{"Cash", 1200}, {"Vehicle 1", 1}})) << "the saved progress shows";
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(logMentions("another copy of the game is using " + file_.string()));

    // What the second copy does stays in its own run.
    second.setInt("Cash", 0);
    // A read-only store still takes writes, but keeps them in memory; neither this key nor the
    // zero Cash may show up on disk.
    second.setInt("Vehicle 2", 1);
    EXPECT_EQ(second.getInt("Cash"), 0);
    second.flush();
    // The first store goes on saving while the second is open, so the refusal works in one
    // direction only.
    first.setInt("Cash", 700);
    first.setInt("LockLevel", 3);
    EXPECT_EQ(Log::lines().size(), 1u) << "and tries no write";
    // Cash is the first store's 700 and there is no Vehicle 2, even though the second store was
    // flushed.
    EXPECT_EQ(onDisk(file_), (Entries{{"Cash", 700}, {"LockLevel", 3}, {"Vehicle 1", 1}}));
}

TEST_F(PrefStoreFileTest, TheFolderIsFreeOnceTheFirstCopyEnds) {
    {
        PrefStore first(file_);
        first.setInt("Cash", 5);
    }
    PrefStore next(file_);
    EXPECT_EQ(next.mode(), PrefStore::Mode::Writable);
    next.setInt("Cash", 6);
    EXPECT_EQ(onDisk(file_), (Entries{{"Cash", 6}}));
}

// --- a save that can be read but not written ------------------------------------------

TEST_F(PrefStoreFileTest, ASaveOnAReadOnlyDiskShowsTheProgressAndSavesNothing) {
    const fs::path mount = dir / "ro";
    const fs::path file = mount / PrefStore::fileName;
    // Checks inside the callback go through the report. They come back as run.failures and are
    // turned into test failures at the end.
    const testing::TmpfsRun run = testing::inSmallTmpfs(mount, 1024, [&](testing::TmpfsReport& report) {
        {
            // This store must be closed before the remount, since Linux refuses to make a mount
            // read-only while a file on it is open for writing.
            PrefStore store(file);
            store.setInt("Cash", 900);
            store.setInt("LockLevel", 4);
        }
        report.expect(testing::remountReadOnly(mount), "remount read-only");
        // Keeps only what the read-only opening logs, so the counts below start from zero.
        Log::clear();
        PrefStore store(file);
        report.expect(store.mode() == PrefStore::Mode::ReadOnly, "opens read-only");
        report.expect(store.entries() == Entries{{"Cash", 900}, {"LockLevel", 4}}, "the player's progress shows");
        report.expect(Log::lines().size() == 1, "one line");
        report.expect(logMentions("nothing from this run will be saved"), "that says nothing will be saved");
        store.setInt("Cash", 1400);
        store.flush();
        report.expect(store.getInt("Cash") == 1400, "the run goes on");
        // Still the one line from opening: neither the write nor the flush added a complaint of
        // its own.
        report.expect(Log::lines().size() == 1, "no write is attempted");
    });
    // Mounting needs rights that not every machine grants, so the test is skipped there instead of
    // failing.
    if (!run.mounted) GTEST_SKIP() << "cannot mount a read-only tmpfs here: " << run.whyNot;
    for (const std::string& f : run.failures) ADD_FAILURE() << f;
}

// --- bad saved data -----------------------------------------------------------

// 400 keys: enough for the table and its index to span several pages.
Entries fourHundred() {
    Entries all;
    // Each key has its own value, 21 for key number 3, so a recovered row paired with the wrong
    // value is noticed.
    for (int i = 0; i < 400; ++i) all.emplace_back("key number " + std::to_string(i), i * 7);
    // Text order puts "key number 10" before "key number 2". Both the binary search and the
    // comparison with entries() rely on this sorting.
    std::sort(all.begin(), all.end());
    return all;
}

void writeFourHundred(const fs::path& p) {
    PrefStore store(p);
    // One batch saves all the rows in a single commit. Being declared after the store, it is
    // destroyed first and commits while the store is still alive.
    const auto batch = PrefStore::Batch(store);
    for (const auto& [k, v] : fourHundred()) store.setInt(k, v);
}

// Asks SQLite's own schema table where a table or index begins. Pages count from 1, so 0 means the
// name was not found.
int rootPageOf(const fs::path& p, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
}

// One way a save can be bad: make puts it on disk, and the other fields say what the store must
// recover, report and leave behind.
struct DamagedSave {
    const char* name;
    std::function<void(const fs::path&)> make;
    Entries kept;             ///< what the game starts with
    bool keptIsSomeOf400;     ///< a truncated file: some of the 400 rows, each with its own value
    const char* warning;      ///< part of the one line about the save
    bool keptAside;           ///< the file found is kept aside, unchanged
    bool writable = true;     ///< the game can save afterwards
    std::size_t atLeast = 0;  ///< a truncated file: rows that must come through
};
// GoogleTest picks this up to print the parameter by name; without it, failures would show the raw
// bytes of the struct.
void PrintTo(const DamagedSave& d, std::ostream* os) { *os << d.name; }

class PrefStoreDamageTest : public PrefStoreFileTest, public ::testing::WithParamInterface<DamagedSave> {};

// Takes each damaged save through a whole cycle: open it, check what was recovered and logged,
// save one value, look for the copy set aside, then open the file again.
TEST_P(PrefStoreDamageTest, StartsWithWhatCanBeReadAndKeepsTheFileAside) {
    const DamagedSave& c = GetParam();
    c.make(file_);
    // Recorded before the store opens, because opening may move the damaged file away and put a
    // new one in its place.
    const bool wasFile = fs::is_regular_file(file_);
    const std::string original = wasFile ? readFile(file_) : "";
    // Some make functions run a store of their own to build the file; its log lines must not count
    // here.
    Log::clear();

    {
        PrefStore store(file_);
        if (c.keptIsSomeOf400) {
            const Entries all = fourHundred();
            // The exact survivors of a cut file are not fixed in advance, so each row found must
            // be one of the 400, value included.
            for (const auto& e : store.entries())
                EXPECT_TRUE(std::binary_search(all.begin(), all.end(), e)) << e.first << " = " << e.second;
            EXPECT_GE(store.entries().size(), c.atLeast);
        } else {
            EXPECT_EQ(store.entries(), c.kept);
        }
        EXPECT_EQ(store.persistent(), c.writable);

        int lines = 0;
        for (const auto& l : Log::lines()) {
            EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. Info lines and other parts' messages are left out.
            if (l.level != LogLevel::Info && l.text.rfind("prefs:", 0) == 0) ++lines;
        }
        EXPECT_EQ(lines, 1) << "one line about the save";
        EXPECT_TRUE(logMentions(c.warning)) << (Log::lines().empty() ? "" : Log::lines().front().text);
        // Tried in every case, even where the store cannot save; the reopening below looks for it.
        store.setInt("after", 1);
    }

    // The suffix is added to the full file name, so the copy lies in the same folder as the save.
    const fs::path aside = fs::path(file_.string() + ".damaged");
    if (c.keptAside) {
        EXPECT_TRUE(readFile(aside) == original) << "kept aside exactly as found";
        EXPECT_TRUE(logMentions(aside.string())) << "the warning names the copy";
    } else {
        EXPECT_FALSE(fs::exists(aside));
    }
    // Only the directory case stops here. Nothing could be saved in its place, so there is no file
    // to open again.
    if (!wasFile) {
        EXPECT_TRUE(fs::is_directory(file_)) << "what is in the way is left alone";
        return;
    }
    // The next start finds a sound file with what was kept and the new value.
    Log::clear();
    PrefStore again(file_);
    EXPECT_EQ(again.getInt("after"), 1);
    // For a cut file just the new value is checked, as its surviving rows have no exact list to
    // compare with.
    if (!c.keptIsSomeOf400) {
        Entries expected = c.kept;
        expected.emplace_back("after", 1);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(again.entries(), expected);
    }
    // Rows of the wrong type stay in the player's file, untouched, and are named again.
    if (c.keptAside) EXPECT_TRUE(Log::lines().empty()) << Log::lines().front().text;
}

void truncateFourHundred(const fs::path& p, std::uintmax_t length) {
    writeFourHundred(p);
    fs::resize_file(p, length);  // cut, as a full disk or a failed copy might leave it
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreDamageTest,
    ::testing::Values(
        DamagedSave{
            "OneByte", [](const fs::path& p) { writeFile(p, "S"); }, {}, false, "too short to be a save: 1 byte", true},
        DamagedSave{"TruncatedToItsHeader",
                    [](const fs::path& p) { truncateFourHundred(p, 100); },
                    {},
                    false,
                    "too short to be a save: 100 bytes",
                    true},
        DamagedSave{"TruncatedToOnePage",
                    [](const fs::path& p) { truncateFourHundred(p, 4096); },
                    {},
                    true,
                    "is damaged",
                    true},
        DamagedSave{
            "TruncatedMidPage", [](const fs::path& p) { truncateFourHundred(p, 6000); }, {}, true, "is damaged", true},
        DamagedSave{"TruncatedAfterSomeRows",
                    [](const fs::path& p) { truncateFourHundred(p, 4 * 4096 + 7); },
                    {},
                    true,
                    "is damaged",
                    true,
                    true,
                    100},
        DamagedSave{"TruncatedByOnePage",
                    [](const fs::path& p) { truncateFourHundred(p, 8 * 4096); },
                    {},
                    true,
                    "is damaged",
                    true,
                    true,
                    100},
        DamagedSave{"Garbage",
                    [](const fs::path& p) {
                        std::string junk;
                        for (int i = 0; i < 200; ++i) junk += "this is not a database at all\n";
                        writeFile(p, junk);
                    },
                    {},
                    false,
                    "nothing in it could be read",
                    true},
        DamagedSave{"ZeroedIndexPage",
                    [](const fs::path& p) {
                        writeFourHundred(p);
                        const int page = rootPageOf(p, "sqlite_autoindex_prefs_1");
                        ASSERT_GT(page, 1);
                        std::string bytes = readFile(p);
                        const std::size_t at = static_cast<std::size_t>(page - 1) * 4096;
                        ASSERT_LE(at + 4096, bytes.size());
                        std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4096,
                                  '\0');
                        writeFile(p, bytes);
                    },
                    fourHundred(), false, "kept 400 saved value(s)", true},
        DamagedSave{"ADirectory",
                    [](const fs::path& p) { fs::create_directories(p / "inside"); },
                    {},
                    false,
                    "cannot use",
                    false,
                    false},
        DamagedSave{"AnotherProgramsDatabase",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE contacts (name TEXT, phone TEXT);"
                               "INSERT INTO contacts VALUES ('Ann', '555');");
                    },
                    {},
                    false,
                    "another program's data",
                    true},
        DamagedSave{"PrefsIsAView",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE t (key TEXT, value INTEGER); INSERT INTO t VALUES ('Cash', 5);"
                               "CREATE VIEW prefs AS SELECT key, value FROM t;");
                    },
                    {},
                    false,
                    "is a view, not a table",
                    true},
        DamagedSave{"WrongValueTypes",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                               "INSERT INTO prefs VALUES ('Cash', 700);"
                               "INSERT INTO prefs VALUES ('LockLevel', 'three');"
                               "INSERT INTO prefs VALUES ('Big', 5000000000);"
                               "INSERT INTO prefs VALUES ('Half', 2.5);"
                               "INSERT INTO prefs VALUES (x'00ff', 1);");
                    },
                    {{"Cash", 700}},
                    false,
                    "ignored 4 saved value(s)",
                    false},
        DamagedSave{"TableOfAnotherShape",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE prefs (name TEXT, amount REAL);"
                               "INSERT INTO prefs VALUES ('Cash', 1.5);");
                    },
                    {},
                    false,
                    "is damaged",
                    true},
        // Schema objects the game never makes: what they would do never
        // happens, and every row of the table is carried into a file of ours.
        DamagedSave{"ATrigger",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                               "INSERT INTO prefs VALUES ('Cash', 700), ('oneFirstTime', 1);"
                               "CREATE TRIGGER wipe AFTER INSERT ON prefs"
                               " BEGIN DELETE FROM prefs WHERE key = 'oneFirstTime'; END;");
                    },
                    {{"Cash", 700}, {"oneFirstTime", 1}},
                    false,
                    "it holds a trigger \"wipe\" the game never made",
                    true},
        DamagedSave{"AViewBesideTheTable",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                               "INSERT INTO prefs VALUES ('Cash', 700);"
                               "CREATE VIEW cash AS SELECT value FROM prefs WHERE key = 'Cash';");
                    },
                    {{"Cash", 700}},
                    false,
                    "it holds a view \"cash\"",
                    true},
        DamagedSave{"AnIndexOfItsOwn",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                               "INSERT INTO prefs VALUES ('Cash', 700);"
                               "CREATE INDEX byvalue ON prefs (value);");
                    },
                    {{"Cash", 700}},
                    false,
                    "it holds an index \"byvalue\"",
                    true},
        DamagedSave{"ATableThatRefusesWrites",
                    [](const fs::path& p) {
                        // Would make every later save fail, and fold keys of other case together.
                        runSql(p,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE,"
                               " value INTEGER NOT NULL CHECK (value < 800));"
                               "INSERT INTO prefs VALUES ('Cash', 700);");
                    },
                    {{"Cash", 700}},
                    false,
                    "not declared as the game declares it",
                    true},
        DamagedSave{"KeysNotUnique",
                    [](const fs::path& p) {
                        runSql(p,
                               "CREATE TABLE prefs (key TEXT, value INTEGER);"
                               "INSERT INTO prefs VALUES ('Cash', 5);"
                               "INSERT INTO prefs VALUES ('Cash', 6);"
                               "INSERT INTO prefs VALUES ('LockLevel', 2);");
                    },
                    {{"Cash", 6}, {"LockLevel", 2}},
                    false,
                    "kept 2 saved value(s)",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreFileTest, TheDamagedLineIsOneLineWhateverThePathHolds) {
    // The folder name comes from the environment; the check's verdict has line breaks of its own.
    const fs::path odd = dir / "line\nbreak\x1b[31m";
    fs::create_directories(odd);
    const fs::path file = odd / PrefStore::fileName;
    writeFile(file, std::string(3000, 'x'));
    PrefStore store(file);
    // One warning in total, so the index used below is valid and the path cannot have spilled into
    // a second entry.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].text.find('\n'), std::string::npos);
    EXPECT_EQ(Log::lines()[0].text.find('\x1b'), std::string::npos);
    // Control bytes appear as a backslash, x and two hex digits: the line break, byte 0x0a,
    // becomes \x0a inside the folder name.
    EXPECT_TRUE(logMentions("line\\x0abreak\\x1b[31m"));
}

TEST_F(PrefStoreFileTest, EarlierDamagedCopiesAreKept) {
    writeFile(file_, std::string(3000, 'x'));
    { PrefStore store(file_); }
    // The first store replaced the junk with a file of its own; this damages the save a second
    // time while the first copy still exists.
    writeFile(file_, std::string(3000, 'y'));
    { PrefStore store(file_); }

    EXPECT_TRUE(readFile(file_.string() + ".damaged") == std::string(3000, 'x'));
    // The name .damaged is already taken, so the second copy gets a number instead of overwriting
    // the first.
    EXPECT_TRUE(readFile(file_.string() + ".damaged.1") == std::string(3000, 'y'));
}

TEST_F(PrefStoreFileTest, BadRowsAreSkippedAndTheRestLoads) {
    runSql(file_,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO prefs VALUES ('Cash', 700);"
           "INSERT INTO prefs VALUES ('LockLevel', 'three');"
           "INSERT INTO prefs VALUES ('Big', 5000000000);"
           "INSERT INTO prefs VALUES ('Half', 2.5);"
           "INSERT INTO prefs VALUES (x'00ff', 1);"
           "INSERT INTO prefs VALUES ('Vehicle 1', 1);");
    {
        PrefStore store(file_);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.entries(), (Entries{{"Cash", 700}, {"Vehicle 1", 1}}));
        EXPECT_FALSE(store.hasKey("LockLevel"));
        EXPECT_TRUE(logMentions("\"LockLevel\""));
        EXPECT_TRUE(logMentions("\"Big\""));
        EXPECT_TRUE(logMentions("\"Half\""));
        EXPECT_FALSE(fs::exists(file_.string() + ".damaged")) << "one bad row does not cost the rest";
        store.setInt("LockLevel", 3);
    }
    EXPECT_EQ(PrefStore(file_).getInt("LockLevel"), 3) << "a good write replaces the bad row";
}

TEST_F(PrefStoreFileTest, UnreachableFileLeavesAWorkingMemoryStore) {
    // A regular file where the folder should be: nothing can be created there.
    const fs::path blocker = dir / "blocker";
    // A path that runs through a regular file cannot exist, so creating the missing folders fails
    // as well.
    writeFile(blocker, "mine");
    const fs::path target = blocker / PrefStore::fileName;

    PrefStore store(target);
    EXPECT_FALSE(store.persistent());
    // The store still reports the path it was asked for, even though it works from memory.
    EXPECT_EQ(store.file(), target);
    EXPECT_TRUE(logMentions("cannot use " + target.string()));
    store.setInt("Cash", 500);
    EXPECT_EQ(store.getInt("Cash"), 500);
    store.flush();
    // The file that blocked the path belongs to someone else and must keep its content.
    EXPECT_EQ(readFile(blocker), "mine");
}

TEST_F(PrefStoreFileTest, AFolderInTheWayIsNotMovedAside) {
    // Failing to open is not damage: only files we could read and reject move.
    fs::create_directories(file_ / "inside");
    // Opening fails on a folder, so the store falls back to memory and leaves both the folder and
    // its content in place.
    PrefStore store(file_);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(fs::is_directory(file_ / "inside"));
    EXPECT_FALSE(fs::exists(file_.string() + ".damaged"));
    store.setInt("Cash", 1);
    EXPECT_EQ(store.getInt("Cash"), 1);
}

TEST(PrefStoreNoFile, AnEmptyPathMeansMemoryOnly) {
    // An empty name would otherwise give SQLite's private temporary database,
    // which looks persistent but is gone at exit.
    Log::clear();
    // The braces matter: with round brackets this line would declare a function named store
    // instead of creating an object.
    PrefStore store{fs::path()};
    EXPECT_FALSE(store.persistent());
    store.setInt("Cash", 5);
    EXPECT_EQ(store.getInt("Cash"), 5);
    // Memory only was asked for here, so unlike an unreachable file it brings no warning.
    EXPECT_TRUE(Log::lines().empty());
}

// --- where the file lives -----------------------------------------------------

class EnvGuard {
public:
    // Keeps the name as a bare pointer, so it must outlive the guard, as string literals do. The
    // value is copied, because later changes to the environment may overwrite what getenv
    // returned.
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
    }
    // Puts the variable back however the test ends, so the process's other tests see the
    // environment they started with.
    ~EnvGuard() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // Null removes the variable, while "" sets it to an empty value; the cases below need both.
    void set(const char* value) {
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which is different from being set to an empty
    // string.
    std::optional<std::string> saved_;
};

TEST(PrefStoreDataDir, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", fs::path("/data/curbside")},                        // XDG wins
        {nullptr, "/home/p", fs::path("/home/p/.local/share/curbside")},         // fallback
        {"", "/home/p", fs::path("/home/p/.local/share/curbside")},              // empty means unset
        {"relative/dir", "/home/p", fs::path("/home/p/.local/share/curbside")},  // relative ignored
        {nullptr, "relative", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(PrefStore::defaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

// --- what a first start, a FIFO, a full disk and a power cut leave -------------

TEST_F(PrefStoreFileTest, AnEmptyFileIsANewStore) {
    // What a first start stopped before its first write leaves behind.
    writeFile(file_, "");
    {
        PrefStore store(file_);
        EXPECT_EQ(store.mode(), PrefStore::Mode::Writable);
        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(Log::lines().empty()) << Log::lines().front().text;
        store.setInt("Cash", 600);
    }
    EXPECT_FALSE(fs::exists(file_.string() + ".damaged"));
    EXPECT_EQ(onDisk(file_), (Entries{{"Cash", 600}}));
}

TEST_F(PrefStoreFileTest, AFifoOrADeviceInPlaceOfTheSaveOrItsLogIsNotOpened) {
    // Each would block the start for good, or never end; the run goes on in memory.
    struct Case {
        const char* what;
        const char* suffix;
        bool fifo;  // else a link to /dev/zero
    };
    const Case cases[] = {
        {"a FIFO as the save", "", true}, {"a FIFO as its log", "-wal", true}, {"/dev/zero as the save", "", false}};
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path at = file_.string() + c.suffix;
        if (c.fifo) ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0) << c.what;
        else fs::create_symlink("/dev/zero", at);
        Log::clear();
        PrefStore store(file_);
        EXPECT_EQ(store.mode(), PrefStore::Mode::Memory) << c.what;
        EXPECT_TRUE(logMentions("not a regular file")) << c.what;
        store.setInt("Cash", 5);
        EXPECT_EQ(store.getInt("Cash"), 5) << c.what;
    }
}

// Fills the disk `dir` is on to the last byte.
void fillDisk(const fs::path& dir) {
    const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string chunk(65536, 'f');
    for (std::size_t n : {std::size_t(65536), std::size_t(4096), std::size_t(512), std::size_t(1)})
        while (::write(fd, chunk.data(), n) == static_cast<ssize_t>(n)) {}
    ::close(fd);
}

TEST_F(PrefStoreFileTest, AFullDiskAtStartKeepsTheRunAndSavesOnceThereIsRoom) {
    struct Case {
        const char* name;
        bool saveExists;
    };
    for (const Case c : {Case{"a save from an earlier run", true}, Case{"no save yet", false}}) {
        const fs::path mount = dir / (c.saveExists ? "full-with-save" : "full-fresh");
        const fs::path file = mount / PrefStore::fileName;
        const testing::TmpfsRun run = testing::inSmallTmpfs(mount, 512, [&](testing::TmpfsReport& report) {
            if (c.saveExists) {
                PrefStore store(file);
                store.setInt("Cash", 900);
                store.setInt("claimcar", 1);
            }
            fillDisk(mount);
            Log::clear();
            PrefStore store(file);
            report.expect(store.mode() == PrefStore::Mode::Writable, "not read-only for the run");
            report.expect(store.getInt("Cash") == (c.saveExists ? 900 : 0), "the saved progress shows");
            report.expect(
                logMentions("no room on the disk: progress is kept in memory and saved as soon as there is room"),
                "says so in words: " + (Log::lines().empty() ? std::string() : Log::lines().front().text));
            store.setInt("Vehicle 1", 1);
            report.expect(store.unsavedCount() == 1, "a change while the disk is full waits");
            fs::remove(mount / "filler");
            {
                // A purchase once there is room again.
                const auto batch = PrefStore::Batch(store);
                store.setInt("Cash", 400);
                store.setInt("Vehicle 2", 1);
            }
            report.expect(store.unsavedCount() == 0, "saved at the next change");
            Entries expected = {{"Cash", 400}, {"Vehicle 1", 1}, {"Vehicle 2", 1}};
            if (c.saveExists) expected.emplace_back("claimcar", 1);
            report.expect(onDisk(file) == expected, "the purchase and what waited are on disk");
            report.expect(logMentions("progress saved again"), "and says so");
        });
        if (!run.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here: " << run.whyNot;
        for (const std::string& f : run.failures) ADD_FAILURE() << c.name << ": " << f;
    }
}

TEST_F(PrefStoreFileTest, ADamagedSaveOnAFullDiskIsCopiedWholeOrNotAtAllAndOnlyOnce) {
    struct Case {
        const char* name;
        std::size_t roomLeft;  ///< bytes freed after the disk filled up
        bool copied;           ///< the copy aside fits (the rebuilt file never does)
    };
    const std::string damaged(3000, 'x');
    for (const Case c : {Case{"no room at all", 0, false}, Case{"room for the copy only", 4096, true}}) {
        const fs::path mount = dir / (c.copied ? "room-for-copy" : "no-room");
        const fs::path file = mount / PrefStore::fileName;
        const std::string aside = file.string() + ".damaged";
        const testing::TmpfsRun run = testing::inSmallTmpfs(mount, 256, [&](testing::TmpfsReport& report) {
            writeFile(file, damaged);
            fillDisk(mount);
            if (c.roomLeft) fs::resize_file(mount / "filler", fs::file_size(mount / "filler") - c.roomLeft);
            for (int start = 1; start <= 3; ++start) {
                const std::string at = " (start " + std::to_string(start) + ")";
                PrefStore store(file);
                report.expect(readFile(file) == damaged, "the save stays as found" + at);
                if (c.copied) report.expect(readFile(aside) == damaged, "the copy is whole" + at);
                else report.expect(!fs::exists(aside), "no copy cut short" + at);
                report.expect(!fs::exists(aside + ".1"), "no second copy of the same bytes" + at);
                report.expect(!fs::exists(aside + ".part"), "no part of a copy left" + at);
            }
        });
        if (!run.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here: " << run.whyNot;
        for (const std::string& f : run.failures) ADD_FAILURE() << c.name << ": " << f;
    }
}

// Counts the syncs of every write-ahead log SQLite opens while it is
// installed as the default way to reach files: a commit is only safe from a
// power cut once its log has been synced.
class SyncCountingFiles {
public:
    SyncCountingFiles() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "sync-counting";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncCountingFiles() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    static inline int logSyncs = 0;

private:
    struct File {
        sqlite3_file base;
        bool log;
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* in(sqlite3_file* f) { return of(f)->inner(); }
    static const sqlite3_io_methods* m(sqlite3_file* f) { return in(f)->pMethods; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = of(file);
        f->log = (flags & SQLITE_OPEN_WAL) != 0;
        const int rc = real_->xOpen(real_, name, f->inner(), flags, outFlags);
        f->base.pMethods = f->inner()->pMethods ? &methods_ : nullptr;
        return rc;
    }
    static inline sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    static inline const sqlite3_io_methods methods_ = {
        3,
        [](sqlite3_file* f) { return m(f)->xClose(in(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return m(f)->xRead(in(f), b, n, o); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return m(f)->xWrite(in(f), b, n, o); },
        [](sqlite3_file* f, sqlite3_int64 n) { return m(f)->xTruncate(in(f), n); },
        [](sqlite3_file* f, int flags) {
            if (of(f)->log) ++logSyncs;
            return m(f)->xSync(in(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* n) { return m(f)->xFileSize(in(f), n); },
        [](sqlite3_file* f, int l) { return m(f)->xLock(in(f), l); },
        [](sqlite3_file* f, int l) { return m(f)->xUnlock(in(f), l); },
        [](sqlite3_file* f, int* r) { return m(f)->xCheckReservedLock(in(f), r); },
        [](sqlite3_file* f, int op, void* a) { return m(f)->xFileControl(in(f), op, a); },
        [](sqlite3_file* f) { return m(f)->xSectorSize(in(f)); },
        [](sqlite3_file* f) { return m(f)->xDeviceCharacteristics(in(f)); },
        [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
            return m(f)->xShmMap(in(f), pg, sz, ext, p);
        },
        [](sqlite3_file* f, int o, int n, int fl) { return m(f)->xShmLock(in(f), o, n, fl); },
        [](sqlite3_file* f) { m(f)->xShmBarrier(in(f)); },
        [](sqlite3_file* f, int del) { return m(f)->xShmUnmap(in(f), del); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return m(f)->xFetch(in(f), o, n, p); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return m(f)->xUnfetch(in(f), o, p); },
    };
};

TEST_F(PrefStoreFileTest, EachPlayerActionIsOnTheDiskItselfWhenItIsDone) {
    SyncCountingFiles files;
    PrefStore store(file_);
    store.setInt("Cash", 100);
    struct Action {
        const char* what;
        std::function<void()> run;
    };
    const Action actions[] = {
        {"a purchase",
         [&] {
             const auto batch = PrefStore::Batch(store);
             store.setInt("Cash", 50);
             store.setInt("Vehicle 2", 1);
         }},
        {"a completed level",
         [&] {
             const auto batch = PrefStore::Batch(store);
             store.setInt("LockLevel", 3);
             store.setInt("Cash", 550);
         }},
        {"a single setting", [&] { store.setInt("SFX", 0); }},
    };
    for (const Action& a : actions) {
        const int before = SyncCountingFiles::logSyncs;
        a.run();
        EXPECT_GT(SyncCountingFiles::logSyncs, before) << a.what << ": its commit reached the disk itself";
    }
    EXPECT_EQ(store.unsavedCount(), 0u);
}

}  // namespace
}  // namespace curbside
