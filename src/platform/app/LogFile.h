#pragma once
// The log of one run, on disk: a new file per run under
// $XDG_STATE_HOME/curbside/ (or ~/.local/state/curbside/), named by its start
// time so the newest sort last; only the last few runs' files are kept.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/core/Log.h"

namespace curbside {

class LogFile {
public:
    static constexpr int kRunsKept = 5;

    /// $XDG_STATE_HOME/curbside, else ~/.local/state/curbside; nullopt with neither.
    static std::optional<std::filesystem::path> defaultDir();

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Starts this run's file in `dir` (created if missing) taking lines at
    /// `level` and above, then removes all but the newest `keep` run files.
    /// False (and a warning in the log) when the file cannot be made.
    bool open(const std::filesystem::path& dir, LogLevel level, int keep = kRunsKept);
    const std::filesystem::path& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    int sink_ = 0;
    std::filesystem::path path_;
};

}  // namespace curbside
