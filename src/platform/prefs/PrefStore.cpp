#include "platform/prefs/PrefStore.h"

#include <cstdlib>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "platform/core/Log.h"

namespace curbside {
namespace {

// Keys come from the file too, so a tampered one must not garble the log.
std::string printable(std::string_view text) {
    constexpr std::size_t maxShown = 64;
    std::string out;
    for (char c : text.substr(0, maxShown)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    if (text.size() > maxShown) out += "...";
    return out;
}

// Codes that mean "this file is not a store we can read", as opposed to "we
// cannot reach the file right now" (locked, no permission, disk trouble). Only
// the first kind is moved aside: a file we merely failed to open is left alone.
bool meansDamaged(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:    // a table of ours with the wrong shape
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA:
        return true;
    default:
        return false;
    }
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) {
    // SQLite would read an empty name as a private temporary database.
    if (file_.empty()) return;
    if (file_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        // A failure here shows up as a clearer open error just below.
    }

    std::string reason;
    OpenResult result = openDatabase(reason);
    if (result == OpenResult::Damaged) {
        closeDatabase();
        moveAside(reason);
        if (!std::filesystem::exists(file_)) result = openDatabase(reason);
        else result = OpenResult::Unavailable;
    }
    if (result != OpenResult::Ok) {
        closeDatabase();
        Log::error("prefs: cannot use " + file_.string() + " (" + reason +
                   "); progress from this run will not be kept");
    }
}

PrefStore::~PrefStore() { closeDatabase(); }

PrefStore::OpenResult PrefStore::openDatabase(std::string& reason) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(db_, 2000);

    auto failed = [&](int code) {
        reason = sqlite3_errmsg(db_);
        return meansDamaged(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    // Everything up to the journal switch only reads, so a file we end up
    // rejecting is moved aside exactly as we found it.
    {
        Statement check;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failed(rc);
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            reason = verdict ? verdict : "integrity check failed";
            return OpenResult::Damaged;
        }
    }

    bool haveTable = false;
    {
        Statement find;
        rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                                &find.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(find.stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
        haveTable = rc == SQLITE_ROW;
    }

    // Loaded aside and swapped in whole, so a half-read file leaves nothing behind.
    std::map<std::string, std::int32_t, std::less<>> loaded;
    if (haveTable) {
        Statement select;
        rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
            if (sqlite3_column_type(select.stmt, 0) != SQLITE_TEXT) {
                Log::warning("prefs: ignoring a saved value whose key is not text");
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
            const std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 0)));
            const sqlite3_int64 value = sqlite3_column_int64(select.stmt, 1);
            if (sqlite3_column_type(select.stmt, 1) != SQLITE_INTEGER ||
                value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max()) {
                Log::warning("prefs: ignoring the saved value under \"" + printable(key) +
                             "\": not a 32-bit integer");
                continue;
            }
            loaded.emplace(key, static_cast<std::int32_t>(value));
        }
        if (rc != SQLITE_DONE) return failed(rc);

        // Also proves the key is unique, which a table of another shape may not be.
        rc = prepareUpsert();
        if (rc != SQLITE_OK) return failed(rc);
    }

    // WAL with NORMAL sync: a commit is in the OS's hands as soon as the call
    // returns, which is what survives a killed process, without an fsync per
    // write. flush() is the explicit point where it goes to the disk itself.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);

    if (!haveTable) {
        rc = sqlite3_exec(db_,
                          "CREATE TABLE prefs ("
                          " key TEXT PRIMARY KEY NOT NULL,"
                          " value INTEGER NOT NULL)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        rc = prepareUpsert();
        if (rc != SQLITE_OK) return failed(rc);
    }

    values_ = std::move(loaded);
    return OpenResult::Ok;
}

int PrefStore::prepareUpsert() {
    return sqlite3_prepare_v3(db_,
                              "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
                              " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
}

void PrefStore::closeDatabase() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefStore::moveAside(const std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;

    // Keep every damaged copy: the first free name of prefs.sqlite3.damaged, .damaged.1, ...
    fs::path aside;
    for (int n = 0;; ++n) {
        aside = file_;
        aside += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        fs::path wal = aside;
        wal += "-wal";
        if (!fs::exists(aside, ec) && !fs::exists(wal, ec)) break;
    }

    fs::rename(file_, aside, ec);
    if (ec) {
        Log::error("prefs: " + file_.string() + " is damaged (" + reason + ") and could not be moved aside (" +
                   ec.message() + ")");
        return;
    }
    // The log beside it belongs to the damaged copy; the shared-memory index is
    // rebuilt from nothing.
    fs::path wal = file_, shm = file_, asideWal = aside;
    wal += "-wal";
    shm += "-shm";
    asideWal += "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, asideWal, ec);
    fs::remove(shm, ec);

    Log::warning("prefs: " + file_.string() + " is damaged (" + reason + "); moved it to " + aside.string() +
                 " and starting with fresh progress");
}

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t PrefStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return; // already on disk
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (db_) writeThrough(key, value);
}

bool PrefStore::writeThrough(std::string_view key, std::int32_t value) {
    // A default string_view has no data pointer, and binding null would store NULL.
    const char* bytes = key.data() ? key.data() : "";
    sqlite3_bind_text(upsert_, 1, bytes, static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
        // The value stays in memory, so this run still sees it.
        Log::error("prefs: could not save \"" + printable(key) + "\" (" + sqlite3_errmsg(db_) + ")");
        return false;
    }
    return true;
}

void PrefStore::flush() {
    if (!db_) return;
    int logFrames = 0, checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) Log::warning(std::string("prefs: flush incomplete (") + sqlite3_errmsg(db_) + ")");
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

} // namespace curbside
