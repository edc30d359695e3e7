#pragma once
// Reading the preference table out of an open SQLite database: the check that
// the file is a sound save of ours, the load of every row, and the salvage of
// whatever rows a damaged file still yields. Kept apart from PrefStore so the
// reader can be driven on its own (the fuzz target feeds it arbitrary bytes as
// an in-memory database).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace curbside::prefrows {

using Values = std::map<std::string, std::int32_t, std::less<>>;

/// The one table a save of ours holds (its primary key brings the one index).
inline constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

/// Makes a connection to a file from outside safe to read and write: no
/// trigger or view runs, nothing in the schema is trusted to call functions,
/// and the connection cannot damage its own file on purpose (SQLite's
/// defensive mode). `defensive` is off only for the read-only salvage, which
/// needs to read a schema past the end of a cut-short file.
void guardConnection(sqlite3* db, bool defensive = true);

/// A prepared statement, finalized when it goes.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();
};

enum class Read {
    Ok,         ///< a sound save (or a new, empty file); every good row loaded
    Damaged,    ///< the file is not a save we can use as it is
    Unreadable  ///< the file could not be read just now (locked, no access)
};

/// Checks the file and loads the whole table into `out`; reads only, so a file
/// that ends up rejected is still exactly as found. Anything in the schema
/// the game never makes (a trigger, a view, another index or table, a prefs
/// table declared otherwise) makes the file Damaged: its rows are salvaged
/// into a file of our own making. `haveTable` says whether
/// the prefs table exists. Rows of the wrong type are skipped and named in one
/// warning line. `reason` says why, for anything but Ok.
Read readStore(sqlite3* db, Values& out, bool& haveTable, std::string& reason);

/// Every row the prefs table of a damaged database still yields, read from the
/// table itself rather than its index and up to where a truncated file ends.
/// The connection should be read-only.
void salvageRows(sqlite3* db, Values& out);

/// True for SQLite codes that mean the file is not a store we can read, as
/// opposed to one we cannot reach right now.
bool meansDamaged(int rc);

}  // namespace curbside::prefrows
