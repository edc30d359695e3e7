#pragma once
// The game's log. Every line goes to the sinks (the run report's spool, the
// log file) and to stderr when at or above the terminal level; the newest
// lines are also kept in memory so tests and the game can read them back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

/// Ordered: a threshold lets through its own level and everything above it.
enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void debug(std::string_view text);
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    /// The newest lines, oldest first: at least the last kMemoryLines of them
    /// (older ones are dropped in batches so a long run's memory stays flat).
    static const std::vector<LogLine>& lines();
    static constexpr size_t kMemoryLines = 4096;
    /// Lines dropped from memory since the last clear().
    static uint64_t droppedLines();
    /// True when some kept line equals `text` exactly.
    static bool contains(std::string_view text);
    /// Number of kept lines equal to `text`.
    static int count(std::string_view text);
    static void clear();

    /// Echo to stderr (on by default; tests turn it off).
    static void setEcho(bool echo);
    /// The lowest level echoed to stderr (default Warning).
    static void setTerminalLevel(LogLevel level);
    static LogLevel terminalLevel();

    /// A sink sees every line, whatever the terminal level. Returns an id.
    using Sink = std::function<void(const LogLine&)>;
    static int addSink(Sink sink);
    static void removeSink(int id);

    /// "error", "warn" (or "warning"), "info", "debug"; nullopt for anything else.
    static std::optional<LogLevel> parseLevel(std::string_view name);
    /// "error", "warning", "info", "debug".
    static const char* levelName(LogLevel level);
};

}  // namespace curbside
