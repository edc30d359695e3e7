#include "platform/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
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

#include "platform/core/Log.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::int32_t>>;

bool logMentions(std::string_view part) {
    for (const auto& line : Log::lines())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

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
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

class PrefStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("curbside-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / PrefStore::fileName;
        Log::clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
};

// --- the same contract from memory and from a file -------------------------

struct StoreKind {
    const char* name;
    bool onFile;
};

class PrefStoreContractTest : public PrefStoreFileTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    std::unique_ptr<PrefStore> make() {
        return GetParam().onFile ? std::make_unique<PrefStore>(file_) : std::make_unique<PrefStore>();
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
    EXPECT_TRUE(store->hasKey("Sound"));
    EXPECT_EQ(store->getInt("Sound"), 0);
}

TEST_P(PrefStoreContractTest, OverwriteKeepsOnlyTheLatestValue) {
    auto store = make();
    store->setInt("Cash", 100);
    store->setInt("Cash", 600);
    store->setInt("Cash", 350);
    EXPECT_EQ(store->getInt("Cash"), 350);
    EXPECT_EQ(store->entries(), (Entries{{"Cash", 350}}));
}

TEST_P(PrefStoreContractTest, KeysDifferingOnlyInCaseAreSeparate) {
    auto store = make();
    store->setInt("FirstTime", 1);
    EXPECT_FALSE(store->hasKey("firsttime"));
    store->setInt("firsttime", 7);
    EXPECT_EQ(store->getInt("FirstTime"), 1);
    EXPECT_EQ(store->getInt("firsttime"), 7);
    EXPECT_FALSE(store->hasKey("FIRSTTIME"));
}

TEST_P(PrefStoreContractTest, HoldsTheWholeInt32Range) {
    auto store = make();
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
    EXPECT_EQ(store->entries(), (Entries{{"Cash", 5}, {"LockLevel", 3}, {"Vehicle 2", 1}}));
}

TEST_P(PrefStoreContractTest, FlushKeepsValues) {
    auto store = make();
    store->setInt("SFX", 0);
    store->flush();
    EXPECT_TRUE(store->hasKey("SFX"));
    EXPECT_EQ(store->getInt("SFX"), 0);
    EXPECT_EQ(store->persistent(), GetParam().onFile);
}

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
        PrefStore store(file_);
        ASSERT_TRUE(store.persistent());
        for (const auto& [key, value] : written) store.setInt(key, value);
    }
    PrefStore reopened(file_);
    Entries expected = written;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reopened.entries(), expected);
    EXPECT_FALSE(reopened.hasKey("nul"));
}

TEST_F(PrefStoreFileTest, OverwritingALoadedValueIsSaved) {
    { PrefStore(file_).setInt("Cash", 100); }
    {
        PrefStore store(file_);
        EXPECT_EQ(store.getInt("Cash"), 100);
        store.setInt("Cash", 600);
    }
    EXPECT_EQ(PrefStore(file_).getInt("Cash"), 600);
}

TEST_F(PrefStoreFileTest, DefaultConstructedKeyIsTheEmptyKey) {
    // A string_view with no data pointer must not end up as a NULL key.
    { PrefStore(file_).setInt(std::string_view{}, 3); }
    PrefStore reopened(file_);
    EXPECT_TRUE(reopened.hasKey(""));
    EXPECT_EQ(reopened.getInt(""), 3);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(PrefStoreFileTest, CreatesMissingFolders) {
    const fs::path nested = dir_ / "a" / "b" / PrefStore::fileName;
    { PrefStore(nested).setInt("Cash", 42); }
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(PrefStore(nested).getInt("Cash"), 42);
}

TEST_F(PrefStoreFileTest, KilledProcessLosesNothingItHadWritten) {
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
    ASSERT_TRUE(WIFSIGNALED(status));

    PrefStore store(file_);
    EXPECT_EQ(store.entries(), (Entries{{"Cash", 1100}, {"LockLevel", 4}}));
}

TEST_F(PrefStoreFileTest, FlushPutsEverythingInTheMainFile) {
    // After a flush the main file alone holds the data, with no log beside it.
    PrefStore store(file_);
    store.setInt("SFX", 0);
    store.setInt("BackgroundSound", 1);
    store.flush();

    const fs::path copy = dir_ / "copy.sqlite3";
    fs::copy_file(file_, copy);
    PrefStore fromCopy(copy);
    EXPECT_EQ(fromCopy.entries(), (Entries{{"BackgroundSound", 1}, {"SFX", 0}}));
}

TEST_F(PrefStoreFileTest, RewritingTheSameValueLeavesItSaved) {
    {
        PrefStore store(file_);
        store.setInt("claimcar", 1);
        store.setInt("claimcar", 1);
    }
    {
        PrefStore store(file_);
        store.setInt("claimcar", 1);
    }
    EXPECT_EQ(PrefStore(file_).entries(), (Entries{{"claimcar", 1}}));
}

// --- bad saved data -----------------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
};

class PrefStoreDamageTest : public PrefStoreFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefStoreDamageTest, DamagedFileIsMovedAsideAndTheGameStartsFresh) {
    GetParam().damage(file_);
    const std::string original = readFile(file_);
    ASSERT_FALSE(original.empty());
    Log::clear();

    {
        PrefStore store(file_);
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(store.getInt("Cash"), 0);
        store.setInt("Cash", 100);
    }

    const fs::path aside = fs::path(file_.string() + ".damaged");
    EXPECT_TRUE(readFile(aside) == original) << "the damaged copy is kept as it was";
    EXPECT_TRUE(logMentions("is damaged")) << "the move is logged";
    EXPECT_TRUE(logMentions(aside.string()));

    Log::clear();
    PrefStore again(file_);
    EXPECT_EQ(again.entries(), (Entries{{"Cash", 100}})) << "the fresh file works";
    EXPECT_TRUE(Log::lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreDamageTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const fs::path& p) {
                       std::string junk;
                       for (int i = 0; i < 200; ++i) junk += "this is not a database at all\n";
                       writeFile(p, junk);
                   }},
        DamageCase{"ScrambledPages",
                   [](const fs::path& p) {
                       {
                           PrefStore store(p);
                           for (int i = 0; i < 400; ++i) store.setInt("key number " + std::to_string(i), i);
                           store.flush();
                       }
                       std::string bytes = readFile(p);
                       ASSERT_GT(bytes.size(), 3u * 4096u);
                       for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
                       writeFile(p, bytes);
                   }},
        DamageCase{"Truncated",
                   [](const fs::path& p) {
                       {
                           PrefStore store(p);
                           for (int i = 0; i < 400; ++i) store.setInt("key number " + std::to_string(i), i);
                       }
                       fs::resize_file(p, 6000); // cut mid-page, as a full disk might leave it
                   }},
        DamageCase{"TableOfAnotherShape",
                   [](const fs::path& p) {
                       runSql(p, "CREATE TABLE prefs (name TEXT, amount REAL);"
                                 "INSERT INTO prefs VALUES ('Cash', 1.5);");
                   }},
        DamageCase{"KeysNotUnique",
                   [](const fs::path& p) {
                       runSql(p, "CREATE TABLE prefs (key TEXT, value INTEGER);"
                                 "INSERT INTO prefs VALUES ('Cash', 5);"
                                 "INSERT INTO prefs VALUES ('Cash', 6);");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreFileTest, EarlierDamagedCopiesAreKept) {
    writeFile(file_, std::string(3000, 'x'));
    { PrefStore store(file_); }
    writeFile(file_, std::string(3000, 'y'));
    { PrefStore store(file_); }

    EXPECT_TRUE(readFile(file_.string() + ".damaged") == std::string(3000, 'x'));
    EXPECT_TRUE(readFile(file_.string() + ".damaged.1") == std::string(3000, 'y'));
}

TEST_F(PrefStoreFileTest, BadRowsAreSkippedAndTheRestLoads) {
    runSql(file_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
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
    const fs::path blocker = dir_ / "blocker";
    writeFile(blocker, "mine");
    const fs::path target = blocker / PrefStore::fileName;

    PrefStore store(target);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.file(), target);
    EXPECT_TRUE(logMentions("cannot use " + target.string()));
    store.setInt("Cash", 500);
    EXPECT_EQ(store.getInt("Cash"), 500);
    store.flush();
    EXPECT_EQ(readFile(blocker), "mine");
}

TEST_F(PrefStoreFileTest, AFolderInTheWayIsNotMovedAside) {
    // Failing to open is not damage: only files we could read and reject move.
    fs::create_directories(file_ / "inside");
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
    PrefStore store{fs::path()};
    EXPECT_FALSE(store.persistent());
    store.setInt("Cash", 5);
    EXPECT_EQ(store.getInt("Cash"), 5);
    EXPECT_TRUE(Log::lines().empty());
}

// --- where the file lives -----------------------------------------------------

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
    }
    ~EnvGuard() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    void set(const char* value) {
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PrefStoreDataDir, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", fs::path("/data/curbside")},                  // XDG wins
        {nullptr, "/home/p", fs::path("/home/p/.local/share/curbside")},   // fallback
        {"", "/home/p", fs::path("/home/p/.local/share/curbside")},        // empty means unset
        {"relative/dir", "/home/p", fs::path("/home/p/.local/share/curbside")}, // relative ignored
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

} // namespace
} // namespace curbside
