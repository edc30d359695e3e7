#pragma once
// The persistent preference store: 32-bit integers under case-sensitive string
// keys. Reads come from memory; with a file behind it, every write outside a
// batch is committed to an SQLite file at once, so a killed process loses
// nothing it had written. A batch commits all of its writes in one transaction,
// so a player action that changes several keys is on disk whole or not at all.
//
// Bad saved data never stops the game and never costs more than it must: a
// damaged file is kept aside exactly as found and every row it still yields is
// carried into a fresh file; a file that can be read but not written (read-only
// folder, full disk, another copy of the game using it) shows the saved
// progress and saves nothing, saying so in one line. A disk too full at start
// to open the file for writing is not read-only: the run keeps its progress
// in memory and saves it at the first change after room comes back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

    /// Where writes go.
    enum class Mode {
        Memory,    ///< no file: tests, no data folder, or a file that cannot be used at all
        Writable,  ///< every commit reaches the file
        ReadOnly,  ///< the file's progress is shown, nothing is written to it
    };

    /// Groups writes into one commit: every write made while a batch lives
    /// reaches the file in a single transaction when the outermost batch ends.
    /// Reads see the batch's writes at once. A batch left by an exception puts
    /// back the values it changed and writes nothing.
    class [[nodiscard]] Batch {
    public:
        explicit Batch(PrefStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefStore& store_;
        int exceptionsAtStart_;
    };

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

    Mode mode() const { return mode_; }
    /// True while writes reach the file; false for a memory-only or read-only store.
    bool persistent() const { return mode_ == Mode::Writable; }
    /// Keys changed in this run that are not on disk yet (a commit failed, for
    /// instance on a full disk); the next commit tries them again.
    std::size_t unsavedCount() const { return dirty_.size(); }
    /// The file asked for; empty for a memory-only store.
    const std::filesystem::path& file() const { return file_; }

    /// `$XDG_DATA_HOME/curbside`, else `$HOME/.local/share/curbside`; nothing
    /// when neither variable gives an absolute folder.
    static std::optional<std::filesystem::path> defaultDataDir();

private:
    using Values = std::map<std::string, std::int32_t, std::less<>>;
    enum class Opened { Ok, Damaged, Unreadable, Unwritable };

    void open();
    bool takeWriterLock();
    Opened openForWriting(Values& loaded, std::string& reason);
    Opened openForWritingOnce(Values& loaded, std::string& reason);
    void waitForRoom();
    bool reopenForWriting();
    bool loadReadOnly(Values& loaded, std::string& reason);
    void salvage(const std::string& reason);
    int prepareUpsert();
    void closeDatabase(bool checkpoint = true);
    void commit();
    void beginBatch();
    void endBatch(bool keep);

    std::filesystem::path file_;
    Mode mode_ = Mode::Memory;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int lockFd_ = -1;
    // std::less<> so lookups by string_view need no temporary string.
    Values values_;
    std::set<std::string, std::less<>> dirty_;
    bool saveFailing_ = false;     // one line per run of failures, not one per write
    bool noRoom_ = false;          // the last openForWriting failed for want of disk space
    bool waitingForRoom_ = false;  // writable, but the file is opened again at the next change

    int batchDepth_ = 0;
    struct Undo {
        std::optional<std::int32_t> value;
        bool wasDirty;
    };
    std::map<std::string, Undo, std::less<>> undo_;  // first value of each key the outer batch touched
};

}  // namespace curbside
