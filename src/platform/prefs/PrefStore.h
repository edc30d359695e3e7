#pragma once
// The persistent preference store: 32-bit integers under case-sensitive string
// keys. Reads come from memory; with a file behind it, every write is committed
// to an SQLite file at once, so a killed process loses nothing it had written.
// Bad saved data never stops the game: a damaged file is moved aside and the
// store starts empty, and a file that cannot be opened at all leaves the store
// working from memory for the rest of the run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace curbside {

class PrefStore {
public:
    /// Name of the store's file inside the data folder.
    static constexpr const char* fileName = "prefs.sqlite3";

    /// A store that lives in memory only (tests, or when no data folder exists).
    PrefStore();
    /// A store kept in `file`; missing parent folders are created. An empty
    /// path gives a memory-only store.
    explicit PrefStore(std::filesystem::path file);
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// True when a value has ever been set under `key`.
    bool hasKey(std::string_view key) const;
    /// The stored value, or 0 when `key` has never been set.
    std::int32_t getInt(std::string_view key) const;
    /// Stores or overwrites the value; later reads see it at once.
    void setInt(std::string_view key, std::int32_t value);
    /// Pushes everything written so far through to the disk itself.
    void flush();

    /// Every key and value, sorted by key (for the run report and debugging).
    std::vector<std::pair<std::string, std::int32_t>> entries() const;

    /// True while writes reach the file; false for a memory-only store and after
    /// the file could not be opened.
    bool persistent() const { return db_ != nullptr; }
    /// The file asked for; empty for a memory-only store.
    const std::filesystem::path& file() const { return file_; }

    /// `$XDG_DATA_HOME/curbside`, else `$HOME/.local/share/curbside`; nothing
    /// when neither variable gives an absolute folder.
    static std::optional<std::filesystem::path> defaultDataDir();

private:
    enum class OpenResult { Ok, Damaged, Unavailable };

    OpenResult openDatabase(std::string& reason);
    int prepareUpsert();
    void closeDatabase();
    void moveAside(const std::string& reason);
    bool writeThrough(std::string_view key, std::int32_t value);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // std::less<> so lookups by string_view need no temporary string.
    std::map<std::string, std::int32_t, std::less<>> values_;
};

} // namespace curbside
