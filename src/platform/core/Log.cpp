/*
 * Keeps the log's lines, sinks and echo settings in one shared state that the static functions
 * reach through state(). The level helpers feed write(), which trims the memory, stores the line,
 * hands the stored copy to the sinks and last echoes it to stderr. The look-ups read only what is
 * still in memory, so a trimmed line is no longer found although the sinks saw it.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace curbside {
namespace {
struct State {
    std::vector<LogLine> lines;
    uint64_t dropped = 0;
    bool echo = true;
    LogLevel terminal = LogLevel::Warning;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
};
// Built on the first call, so logging from another file's static initialiser still finds a ready
// state.
State& state() {
    static State s;
    return s;
}
}  // namespace

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    State& s = state();
    // Keep between kMemoryLines and twice that: one erase per kMemoryLines lines.
    if (s.lines.size() >= 2 * kMemoryLines) {
        // At 8192 lines the oldest 4096 go, leaving 4096 before the new one is added.
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(kMemoryLines));
        s.dropped += kMemoryLines;
    }
    s.lines.push_back({level, std::string(text)});
    // The reference is good for this call only, as a later write can move or erase the line. A
    // sink must not log or change the sinks, because this loop is still walking them.
    for (auto& [id, sink] : s.sinks) sink(s.lines.back());
    if (s.echo && level >= s.terminal)
        std::fprintf(stderr, "%s: %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

const std::vector<LogLine>& Log::lines() { return state().lines; }
uint64_t Log::droppedLines() { return state().dropped; }

bool Log::contains(std::string_view text) { return count(text) > 0; }

int Log::count(std::string_view text) {
    const auto& l = state().lines;
    return static_cast<int>(std::count_if(l.begin(), l.end(), [&](const LogLine& x) { return x.text == text; }));
}

void Log::clear() {
    state().lines.clear();
    state().dropped = 0;
}
void Log::setEcho(bool on) { state().echo = on; }
void Log::setTerminalLevel(LogLevel level) { state().terminal = level; }
LogLevel Log::terminalLevel() { return state().terminal; }

int Log::addSink(Sink sink) {
    State& s = state();
    // Ids start at 1 and are not reused, so removing an old id cannot hit a newer sink.
    s.sinks.emplace_back(s.nextSink, std::move(sink));
    return s.nextSink++;
}

void Log::removeSink(int id) {
    std::erase_if(state().sinks, [&](const auto& p) { return p.first == id; });
}

std::optional<LogLevel> Log::parseLevel(std::string_view name) {
    if (name == "error") return LogLevel::Error;
    if (name == "warn" || name == "warning") return LogLevel::Warning;
    if (name == "info") return LogLevel::Info;
    if (name == "debug") return LogLevel::Debug;
    return std::nullopt;
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace curbside
