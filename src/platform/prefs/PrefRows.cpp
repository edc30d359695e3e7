#include "platform/prefs/PrefRows.h"

#include <sqlite3.h>

#include <cctype>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"

namespace curbside::prefrows {

Statement::~Statement() { sqlite3_finalize(stmt); }

void guardConnection(sqlite3* db, bool defensive) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (defensive) sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

namespace {

// A declaration with its spacing and letter case taken out, so that saves
// whose table was declared with other spacing still count as ours.
std::string squeezed(std::string_view sql) {
    std::string out;
    for (char c : sql)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Why the schema is not the one a save of ours has, or empty when it is.
std::string foreignSchema(sqlite3_stmt* stmt, int& rc) {
    const std::string ours = squeezed(kCreateTable);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto column = [&](int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return std::string(t ? t : "");
        };
        const std::string type = column(0), name = column(1), sql = column(2);
        if (type == "table" && name == "prefs") {
            if (squeezed(sql) != ours) return "its \"prefs\" table is not declared as the game declares it";
            continue;
        }
        if (type == "index" && name == "sqlite_autoindex_prefs_1" && sqlite3_column_type(stmt, 2) == SQLITE_NULL)
            continue;
        const char* article = type == "index" ? "an " : "a ";
        return "it holds " + std::string(article) + printable(type, 16) + " \"" + printable(name, 64) +
            "\" the game never made";
    }
    return {};
}

// Reads rows of (key, value) into `out` until the statement ends or fails;
// rows that are not a text key with a 32-bit integer value are skipped and
// named in `skipped`. Returns the last step's code.
int readRows(sqlite3_stmt* stmt, Values& out, std::vector<std::string>& skipped) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            skipped.emplace_back("a key that is not text");
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            skipped.push_back("\"" + printable(key, 64) + "\"");
            continue;
        }
        out.insert_or_assign(std::move(key), static_cast<std::int32_t>(value));
    }
    return rc;
}

void warnSkipped(const std::vector<std::string>& skipped) {
    if (skipped.empty()) return;
    constexpr std::size_t maxNamed = 5;
    std::string names;
    for (std::size_t i = 0; i < skipped.size() && i < maxNamed; ++i) names += (i ? ", " : "") + skipped[i];
    if (skipped.size() > maxNamed) names += " and " + std::to_string(skipped.size() - maxNamed) + " more";
    Log::warning("prefs: ignored " + std::to_string(skipped.size()) +
                 " saved value(s) that are not 32-bit integers: " + names);
}

}  // namespace

Read readStore(sqlite3* db, Values& out, bool& haveTable, std::string& reason) {
    auto failed = [&](int code) {
        reason = printable(sqlite3_errmsg(db));
        return meansDamaged(code) ? Read::Damaged : Read::Unreadable;
    };
    {
        Statement check;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failed(rc);
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            // The verdict has line breaks of its own; the warning is one line.
            reason = "integrity check: " + printable(verdict ? verdict : "failed", 120);
            return Read::Damaged;
        }
    }
    std::string prefsType;
    int others = 0;
    {
        Statement find;
        int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view')", -1,
                                    &find.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        while ((rc = sqlite3_step(find.stmt)) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(find.stmt, 0));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(find.stmt, 1));
            if (name && std::string_view(name) == "prefs") prefsType = type ? type : "";
            else ++others;
        }
        if (rc != SQLITE_DONE) return failed(rc);
    }
    haveTable = prefsType == "table";
    if (!haveTable && !prefsType.empty()) {
        reason = "its \"prefs\" is a " + printable(prefsType) + ", not a table";
        return Read::Damaged;
    }
    if (!haveTable && others > 0) {
        // Someone else's database: ours would have added a table to it.
        reason = "it holds another program's data, not this game's progress";
        return Read::Damaged;
    }
    if (!haveTable) return Read::Ok;
    {
        Statement schema;
        int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &schema.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        reason = foreignSchema(schema.stmt, rc);
        if (!reason.empty()) return Read::Damaged;
        if (rc != SQLITE_DONE) return failed(rc);
    }

    Statement select;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select.stmt, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    std::vector<std::string> skipped;
    rc = readRows(select.stmt, out, skipped);
    if (rc != SQLITE_DONE) return failed(rc);
    warnSkipped(skipped);
    return Read::Ok;
}

// Codes that mean "this file is not a store we can read", as opposed to "we
// cannot reach the file right now" (locked, no permission, disk trouble). Only
// the first kind is kept aside and rebuilt: a file we merely failed to open is
// left alone.
bool meansDamaged(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a table of ours with the wrong shape
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA: return true;
    default: return false;
    }
}

// Walks the table itself rather than its index, which is what a damaged page
// most often breaks.
void salvageRows(sqlite3* db, Values& out) {
    // Lets a file shorter than its header says be read up to where it ends
    // (a read-only connection, so nothing can be written through it).
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    {
        // Rows are only taken from our own table, never from a view or another shape.
        Statement find;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                               &find.stmt, nullptr) != SQLITE_OK ||
            sqlite3_step(find.stmt) != SQLITE_ROW)
            return;
    }
    // Rows of the wrong type are dropped quietly here: the damaged file, kept
    // aside, still holds them.
    Statement select;
    std::vector<std::string> skipped;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs NOT INDEXED", -1, &select.stmt, nullptr) == SQLITE_OK)
        readRows(select.stmt, out, skipped);
}

}  // namespace curbside::prefrows
