#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace curbside {
namespace {
std::vector<LogLine>& store() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& echo() {
    static bool on = true;
    return on;
}
} // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    store().push_back({level, std::string(text)});
    if (echo()) {
        const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
}

const std::vector<LogLine>& Log::lines() { return store(); }

bool Log::contains(std::string_view text) { return count(text) > 0; }

int Log::count(std::string_view text) {
    return static_cast<int>(std::count_if(store().begin(), store().end(),
                                          [&](const LogLine& l) { return l.text == text; }));
}

void Log::clear() { store().clear(); }
void Log::setEcho(bool on) { echo() = on; }

} // namespace curbside
