#include "platform/prefs/PrefStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>

#include <sqlite3.h>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/prefs/PrefRows.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/BrowserPage.h"
#endif

namespace curbside {
namespace {

namespace fs = std::filesystem;
using namespace prefrows;
using Values = prefrows::Values;

// An SQLite file is at least one 512-byte page; anything shorter was never a
// finished save (a crash before the first write, or a disk that filled up).
constexpr std::uintmax_t kSmallestDatabase = 512;

std::string shown(const fs::path& p) { return printable(p.string()); }

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (!db) return;
        // A file we only read must stay exactly as found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
    }
};

// Every row the damaged file still yields (see PrefRows.h).
void salvageRows(const fs::path& file, Values& out) {
    Connection c;
    if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return;
    guardConnection(c.db, false);  // read-only; the salvage reads a schema a cut-short file may lack
    prefrows::salvageRows(c.db, out);
}

// A file: URI for `p`, with everything but plain characters percent-encoded.
std::string fileUri(const fs::path& p, const char* query) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 0xf];
        }
    }
    return uri + "?" + query;
}

// Writes `rows` into a new file at `target`, whole or not at all.
bool buildFile(const fs::path& target, const std::map<std::string, std::int32_t, std::less<>>& rows,
               std::string& reason) {
    Connection c;
    if (sqlite3_open_v2(target.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        reason = c.db ? sqlite3_errmsg(c.db) : "cannot create it";
        return false;
    }
    guardConnection(c.db);
    auto fail = [&] {
        reason = printable(sqlite3_errmsg(c.db));
        return false;
    };
    if (sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (sqlite3_exec(c.db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    Statement insert;
    if (sqlite3_prepare_v2(c.db, "INSERT INTO prefs (key, value) VALUES (?1, ?2)", -1, &insert.stmt, nullptr) !=
        SQLITE_OK)
        return fail();
    for (const auto& [key, value] : rows) {
        sqlite3_bind_text(insert.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert.stmt, 2, value);
        if (sqlite3_step(insert.stmt) != SQLITE_DONE) return fail();
        sqlite3_reset(insert.stmt);
    }
    if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// The bytes of a regular file, or nothing (absent, unreadable, not a file).
std::optional<std::string> wholeFile(const fs::path& p) {
    constexpr std::size_t kLargestSave = std::size_t(1) << 30;
    FileRead r = readRegularFile(p, kLargestSave);
    if (!r) return std::nullopt;
    return std::move(r.bytes);
}

// Copies `from` to a new file `to`, whole or not at all: written under a
// name of its own and synced, then renamed into place; on a full disk the
// part written is removed again.
bool copyWhole(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    const fs::path part = withSuffix(to, ".part");
    fs::remove(part, ec);
    fs::copy_file(from, part, ec);
    if (!ec) {
        const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) ec = std::error_code(errno, std::generic_category());
        if (fd >= 0) ::close(fd);
    }
    if (!ec) fs::rename(part, to, ec);
    if (ec) {
        why = printable(ec.message());
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------ batches

PrefStore::Batch::Batch(PrefStore& store) : store_(store), exceptionsAtStart_(std::uncaught_exceptions()) {
    store_.beginBatch();
}

PrefStore::Batch::~Batch() { store_.endBatch(std::uncaught_exceptions() <= exceptionsAtStart_); }

void PrefStore::beginBatch() { ++batchDepth_; }

void PrefStore::endBatch(bool keep) {
    if (--batchDepth_ > 0) return;
    if (!keep) {
        for (auto& [key, before] : undo_) {
            if (before.value) values_.insert_or_assign(key, *before.value);
            else if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
            if (!before.wasDirty)
                if (auto it = dirty_.find(key); it != dirty_.end()) dirty_.erase(it);
        }
    }
    undo_.clear();
    if (keep) commit();
}

// -------------------------------------------------------------- opening

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) {
    // SQLite would read an empty name as a private temporary database.
    if (file_.empty()) return;
    if (file_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);
        // A failure here shows up as a clearer open error just below.
    }
    open();
}

PrefStore::~PrefStore() {
    commit();
    closeDatabase();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// One writer per data folder: the lock lives in a file of its own, because
// closing any descriptor of the database file would drop SQLite's own locks.
// False only when another process holds it; a lock file we cannot create
// (a read-only folder) leaves the database itself to say what is possible.
bool PrefStore::takeWriterLock() {
    const fs::path lock = withSuffix(file_, ".lock");
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    lockFd_ = fd;
    return true;
}

void PrefStore::open() {
    Values loaded;
    std::string reason;
    if (!takeWriterLock()) {
        if (!loadReadOnly(loaded, reason)) salvageRows(file_, loaded);
        values_ = std::move(loaded);
        mode_ = Mode::ReadOnly;
        Log::warning("prefs: another copy of the game is using " + shown(file_) +
                     "; this copy shows the saved progress and saves nothing");
        return;
    }

    // A FIFO or a device in place of the save or its log would block or
    // never end: nothing that is not a plain file is opened at all.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string kind = nonRegularKind(withSuffix(file_, suffix));
        if (kind.empty()) continue;
        Log::error("prefs: cannot use " + shown(withSuffix(file_, suffix)) + " (" + kind +
                   ", not a regular file); progress from this run will not be kept");
        return;
    }

    std::error_code ec;
    if (fs::is_regular_file(file_, ec)) {
        const std::uintmax_t size = fs::file_size(file_, ec);
        // An empty file is what a first start stopped before its first write
        // leaves (its log beside it may hold that write): a new store.
        if (!ec && size > 0 && size < kSmallestDatabase) {
            salvage("too short to be a save: " + std::to_string(size) + (size == 1 ? " byte" : " bytes"));
            return;
        }
    }

    switch (openForWriting(loaded, reason)) {
    case Opened::Ok:
        values_ = std::move(loaded);
        mode_ = Mode::Writable;
        return;
    case Opened::Damaged:
        closeDatabase(false);
        salvage(reason);
        return;
    case Opened::Unwritable:
        closeDatabase(false);
        values_ = std::move(loaded);
        if (noRoom_) return waitForRoom();
        break;
    case Opened::Unreadable: {
        closeDatabase(false);
        std::string why;
        if (noRoom_) {
            if (fs::exists(file_, ec) && !loadReadOnly(loaded, why)) salvageRows(file_, loaded);
            values_ = std::move(loaded);
            return waitForRoom();
        }
        if (!fs::exists(file_, ec) || !loadReadOnly(loaded, why)) {
            Log::error("prefs: cannot use " + shown(file_) + " (" + reason +
                       "); progress from this run will not be kept");
            return;
        }
        values_ = std::move(loaded);
        break;
    }
    }
    mode_ = Mode::ReadOnly;
    Log::warning("prefs: cannot write " + shown(file_) + " (" + reason +
                 "); showing the saved progress, nothing from this run will be saved");
}

// A full disk at start (no room for the write-ahead log, or for a new
// file): the run keeps its progress in memory as a writable store would, and
// each later change tries to open the file again and save it all.
void PrefStore::waitForRoom() {
    mode_ = Mode::Writable;
    waitingForRoom_ = true;
    saveFailing_ = true;  // the line that it is saved again follows
    Log::warning("prefs: " + shown(file_) +
                 ": no room on the disk: progress is kept in memory and saved as soon as there is room");
}

bool PrefStore::reopenForWriting() {
    Values onFile;  // what this run holds wins: it was loaded from the file or changed since
    std::string reason;
    if (openForWriting(onFile, reason) == Opened::Ok) {
        waitingForRoom_ = false;
        return true;
    }
    closeDatabase(false);
    return false;
}

PrefStore::Opened PrefStore::openForWriting(Values& loaded, std::string& reason) {
    const Opened r = openForWritingOnce(loaded, reason);
    // Said by the code of the failing call, or by the system's own reason
    // when SQLite calls it an I/O error.
    noRoom_ = r != Opened::Ok && db_ &&
        ((sqlite3_errcode(db_) & 0xff) == SQLITE_FULL || sqlite3_system_errno(db_) == ENOSPC ||
         sqlite3_system_errno(db_) == EDQUOT);
    return r;
}

PrefStore::Opened PrefStore::openForWritingOnce(Values& loaded, std::string& reason) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = printable(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return Opened::Unreadable;
    }
    sqlite3_extended_result_codes(db_, 1);
    guardConnection(db_);
    // The writer lock keeps other copies of the game out; this covers tools
    // that hold the file for a moment.
    sqlite3_busy_timeout(db_, 2000);

    bool haveTable = false;
    switch (readStore(db_, loaded, haveTable, reason)) {
    case Read::Ok: break;
    case Read::Damaged: return Opened::Damaged;
    case Read::Unreadable: return Opened::Unreadable;
    }
    // Also proves the key is unique, which a table of another shape may not be.
    if (haveTable && (rc = prepareUpsert()) != SQLITE_OK) {
        reason = printable(sqlite3_errmsg(db_));
        return meansDamaged(rc) ? Opened::Damaged : Opened::Unwritable;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return Opened::Unwritable;
    }

    // WAL with FULL sync: each commit (a player action, see Batch) is on the
    // disk itself when the call returns, so a power cut loses nothing the
    // game has shown as done; the log is synced once per commit, the main
    // file only at checkpoints. flush() also moves the log into the main file.
    {
        Statement wal;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &wal.stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(wal.stmt);
        const auto* mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(wal.stmt, 0)) : nullptr;
        if (!mode || std::string_view(mode) != "wal") {
            reason = rc == SQLITE_ROW ? "cannot keep a write-ahead log beside it" : printable(sqlite3_errmsg(db_));
            return Opened::Unwritable;
        }
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = printable(sqlite3_errmsg(db_));
        return Opened::Unwritable;
    }
    if (!haveTable) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = prepareUpsert();
        if (rc != SQLITE_OK) {
            reason = printable(sqlite3_errmsg(db_));
            return meansDamaged(rc) ? Opened::Damaged : Opened::Unwritable;
        }
    }
    return Opened::Ok;
}

// For a file we may not write: opened read-only, and if even the shared-memory
// index cannot be made beside it, as an unchanging file.
bool PrefStore::loadReadOnly(Values& loaded, std::string& reason) {
    for (const char* query : {"mode=ro", "immutable=1"}) {
        Connection c;
        const std::string uri = fileUri(file_, query);
        if (sqlite3_open_v2(uri.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            continue;
        guardConnection(c.db);
        Values rows;
        bool haveTable = false;
        const Read r = readStore(c.db, rows, haveTable, reason);
        if (r == Read::Unreadable) continue;
        if (r == Read::Damaged) {
            rows.clear();
            salvageRows(file_, rows);
        }
        loaded = std::move(rows);
        return true;
    }
    return false;
}

// The damaged file is copied aside byte for byte, every row it still yields
// goes into a new file built beside it, and only then does the new file take
// its place. A stop at any step leaves either the damaged file (salvaged again
// at the next start) or the rebuilt one, and the copy aside in both cases.
void PrefStore::salvage(const std::string& reason) {
    std::error_code ec;
    Values rows;
    if (fs::file_size(file_, ec) >= kSmallestDatabase && !ec) salvageRows(file_, rows);

    const fs::path wal = withSuffix(file_, "-wal"), shm = withSuffix(file_, "-shm");
    // Keep every damaged copy: the first free name of prefs.sqlite3.damaged,
    // .damaged.1, ..., unless one of them already holds these very bytes (a
    // file that could not be replaced is found again at each start).
    const std::optional<std::string> found = wholeFile(file_), foundLog = wholeFile(wal);
    fs::path aside;
    bool keptBefore = false;
    for (int n = 0;; ++n) {
        aside = withSuffix(file_, n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n));
        const bool taken = fs::exists(aside, ec) || fs::exists(withSuffix(aside, "-wal"), ec);
        if (!taken) break;
        if (found && wholeFile(aside) == found && wholeFile(withSuffix(aside, "-wal")) == foundLog) {
            keptBefore = true;
            break;
        }
    }
    const fs::path rebuilt = withSuffix(file_, ".rebuilt");

    auto giveUp = [&](const std::string& what) {
        fs::remove(rebuilt, ec);
        values_ = std::move(rows);
        mode_ = Mode::ReadOnly;
        Log::warning("prefs: " + shown(file_) + " is damaged (" + reason + ") and " + what + "; showing the " +
                     std::to_string(values_.size()) + " saved value(s) it still holds, nothing will be saved");
    };

    if (!keptBefore) {
        std::string why;
        if (!copyWhole(file_, aside, why) || (foundLog && !copyWhole(wal, withSuffix(aside, "-wal"), why))) {
            fs::remove(aside, ec);
            return giveUp("could not be kept aside (" + why + ")");
        }
    }

    std::string why;
    fs::remove(rebuilt, ec);
    fs::remove(withSuffix(rebuilt, "-journal"), ec);
    if (!buildFile(rebuilt, rows, why)) return giveUp("could not be rebuilt (" + why + ")");
    // The old log must go first: left beside the new file it would be replayed into it.
    fs::remove(wal, ec);
    fs::remove(shm, ec);
    fs::rename(rebuilt, file_, ec);
    if (ec) return giveUp("could not be replaced (" + printable(ec.message()) + ")");

    Values loaded;
    if (openForWriting(loaded, why) != Opened::Ok) {
        closeDatabase(false);
        return giveUp("its rebuilt copy cannot be written (" + why + ")");
    }
    values_ = std::move(loaded);
    mode_ = Mode::Writable;
    if (values_.empty())
        Log::warning("prefs: " + shown(file_) + " is damaged (" + reason +
                     ") and nothing in it could be read; kept it as " + shown(aside) +
                     " and starting with fresh progress");
    else
        Log::warning("prefs: " + shown(file_) + " is damaged (" + reason + "); kept " + std::to_string(values_.size()) +
                     " saved value(s) in a rebuilt file and the damaged one as " + shown(aside));
}

int PrefStore::prepareUpsert() {
    return sqlite3_prepare_v3(db_,
                              "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
                              " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
}

void PrefStore::closeDatabase(bool checkpoint) {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ && !checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// ------------------------------------------------------------ reads and writes

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t PrefStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    if (batchDepth_ > 0 && undo_.find(key) == undo_.end()) {
        std::optional<std::int32_t> before;
        if (it != values_.end()) before = it->second;
        undo_.emplace(std::string(key), Undo{before, dirty_.find(key) != dirty_.end()});
    }
    if (it != values_.end()) {
        if (it->second == value) return;  // already saved, or already waiting to be
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (mode_ != Mode::Writable) return;
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    if (batchDepth_ == 0) commit();
}

// Every key changed since the last good commit goes in one transaction, so
// what is on disk is always the whole state as of some moment of the run.
void PrefStore::commit() {
    if (mode_ != Mode::Writable || dirty_.empty() || batchDepth_ > 0) return;
    if (waitingForRoom_ && !reopenForWriting()) return;
    if (!db_) return;
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
        sqlite3_bind_text(upsert_, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, values_.find(*key)->second);
        ok = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string why = printable(sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!saveFailing_)
            Log::error("prefs: could not save progress to " + shown(file_) + " (" + why +
                       "); keeping it for this run and trying again at the next change");
        saveFailing_ = true;
        return;
    }
    dirty_.clear();
    if (saveFailing_) Log::info("prefs: progress saved again");
    saveFailing_ = false;
#ifdef __EMSCRIPTEN__
    // The browser keeps files only in memory until they are copied to IndexedDB.
    web::persistSaves();
#endif
}

void PrefStore::flush() {
    if (mode_ != Mode::Writable) return;
    commit();
    if (!db_) return;
    int logFrames = 0, checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) Log::warning("prefs: flush incomplete (" + printable(sqlite3_errmsg(db_)) + ")");
}

std::vector<std::pair<std::string, std::int32_t>> PrefStore::entries() const {
    return {values_.begin(), values_.end()};
}

std::optional<std::filesystem::path> PrefStore::defaultDataDir() {
    // Relative values are ignored, as the XDG rules ask.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        const std::filesystem::path dir(xdg);
        if (dir.is_absolute()) return dir / "curbside";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        const std::filesystem::path dir(home);
        if (dir.is_absolute()) return dir / ".local" / "share" / "curbside";
    }
    return std::nullopt;
}

}  // namespace curbside
