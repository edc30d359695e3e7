#pragma once
// The game's log: every line is kept in order so tests and the run report can
// read it, and echoed to stderr unless silenced.
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    static const std::vector<LogLine>& lines();
    /// True when some line equals `text` exactly.
    static bool contains(std::string_view text);
    /// Number of lines equal to `text`.
    static int count(std::string_view text);
    static void clear();
    /// Echo to stderr (on by default; tests and headless runs may turn it off).
    static void setEcho(bool echo);
};

} // namespace curbside
