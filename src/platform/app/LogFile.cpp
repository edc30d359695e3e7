#include "platform/app/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace curbside {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "curbside-";
constexpr const char* kSuffix = ".log";

bool isRunFile(const std::string& name) {
    return name.size() > std::string(kPrefix).size() + std::string(kSuffix).size() && name.rfind(kPrefix, 0) == 0 &&
        name.ends_with(kSuffix);
}

void pruneOldRuns(const fs::path& dir, int keep) {
    std::error_code ec;
    std::vector<fs::path> runs;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && isRunFile(e.path().filename().string())) runs.push_back(e.path());
    if (static_cast<int>(runs.size()) <= keep) return;
    // Names start with the run's start time, so name order is age order.
    std::sort(runs.begin(), runs.end());
    // With 7 run files and keep 5, i takes 0 and 1, so the two oldest go. This run's file already
    // exists by now and counts towards keep.
    for (size_t i = 0; i + keep < runs.size(); ++i) fs::remove(runs[i], ec);
}

}  // namespace

std::optional<fs::path> LogFile::defaultDir() {
    // Relative values are ignored, as the XDG rules ask.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "curbside";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".local" / "state" / "curbside";
    return std::nullopt;
}

LogFile::~LogFile() {
    // The sink writes through its own copy of the FILE pointer, so it has to go before the file is
    // closed.
    if (sink_) Log::removeSink(sink_);
    if (file_) std::fclose(file_);
}

bool LogFile::open(const fs::path& dir, LogLevel level, int keep) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    path_ = dir / (std::string(kPrefix) + stamp + "-" + std::to_string(getpid()) + kSuffix);
    // Close-on-exec, so a link opener the game starts does not hold the log
    // open; never through a link, and never a FIFO or device put in its place.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
    } else if (fd >= 0) {
        file_ = ::fdopen(fd, "w");
        if (!file_) ::close(fd);
    }
    if (!file_) {
        Log::warning("no log file: cannot write " + path_.string());
        path_.clear();
        return false;
    }
    // Line-buffered, so the file is whole up to the last line even after a crash.
    std::setvbuf(file_, nullptr, _IOLBF, 0);
    std::FILE* f = file_;
    auto start = std::chrono::steady_clock::now();
    sink_ = Log::addSink([f, level, start](const LogLine& l) {
        if (l.level < level) return;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(f, "%9.3f %s: %s\n", s, Log::levelName(l.level), l.text.c_str());
    });
    pruneOldRuns(dir, keep);
    return true;
}

}  // namespace curbside
