#pragma once
// Reading a whole file that comes from outside the game (configuration, the
// player's own settings, caches): only a regular file is read, never a FIFO,
// a device or a socket in its place, and never more than its kind can
// sensibly hold. Nothing here blocks: the file is opened without waiting for
// a writer and looked at before the first read.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace curbside {

struct FileRead {
    std::string bytes;
    /// Empty when read; otherwise what was refused or failed, in words, for a
    /// log line ("not a regular file (a FIFO)", "larger than 1 MiB", the
    /// system's reason).
    std::string error;
    bool missing = false;  ///< the file does not exist (error says so too)
    explicit operator bool() const { return error.empty(); }
};

/// The whole of `path` if it is a regular file of at most `maxBytes`. The
/// descriptor is close-on-exec and closed before the call returns.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

/// Writes `bytes` as the whole of `path` (created or truncated), every write
/// and the close checked, so a full disk or /dev/full is an error, not a
/// file said to be written; false with the system's reason in `why`.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& why);

/// Writes `bytes` beside `path` and renames the copy over it, making its
/// folder first, so `path` is always the old whole file or the new one; a
/// failed attempt leaves no copy behind. False with the reason in `why`.
bool replaceWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& why);

/// What stands at `path` when it is something other than a regular file
/// ("a FIFO", "a folder", "a character device", ...); empty for a regular
/// file, for a link to one, and when nothing is there.
std::string nonRegularKind(const std::filesystem::path& path);

/// "1 MiB", "640 KiB", "12 bytes": a size limit as a log line names it.
std::string byteSizeText(std::size_t bytes);

}  // namespace curbside
