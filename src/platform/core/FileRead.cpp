/*
 * Reads and writes whole files through POSIX descriptors and reports failures as text for the
 * caller to log. Reading opens first and then examines the open descriptor, so the checks and the
 * data concern the same file even if the path is changed in between. Replacing is built on plain
 * writing: a sibling copy is completed and closed before it is renamed over the target. The
 * functions share no state, and a descriptor is closed by the function that opened it.
 */
#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace curbside {

namespace {

// Callers rule out regular files first; one passed here would get the last answer.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

// The old contents are gone as soon as the open succeeds, so a later failure leaves a partial
// file. Use replaceWholeFile where the old file must survive.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // A write may take only part of what it is given. If 4096 of 10000 bytes go out, the next turn
    // starts at offset 4096 with 5904 left.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is taken before close, which may change errno.
            why = n < 0 ? std::strerror(errno) : "nothing could be written";
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool replaceWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& why) {
    std::error_code ec;
    // The result is not looked at: if the folder is not there, opening the copy fails and supplies
    // the reason.
    std::filesystem::create_directories(path.parent_path(), ec);
    // The copy sits in the same folder because a rename replaces its target in one step only
    // within one file system.
    const std::filesystem::path copy = path.string() + ".new";
    if (!writeWholeFile(copy, bytes, why)) {
        why = "cannot write " + copy.string() + " (" + why + ")";
        std::filesystem::remove(copy, ec);
        return false;
    }
    std::filesystem::rename(copy, path, ec);
    if (ec) {
        why = path.string() + ": " + ec.message();
        std::filesystem::remove(copy, ec);
        return false;
    }
    return true;
}

std::string nonRegularKind(const std::filesystem::path& path) {
    struct stat st {};
    // A failing stat gives an empty answer whatever the cause, so empty does not prove that the
    // file can be read.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return kindOf(st.st_mode);
}

// A larger unit is used only when it divides exactly: 655360 gives "640 KiB", while 1536 stays
// "1536 bytes".
std::string byteSizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead r;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused below; it means nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.missing = errno == ENOENT;
        r.error = std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r.error = std::string("not a regular file (") + kindOf(st.st_mode) + ")";
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        r.error = "larger than " + byteSizeText(maxBytes);
    } else {
        // Read to the end rather than to the size seen: the file may change
        // while it is read, and must still stay inside the limit.
        r.bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t have = 0;
        for (;;) {
            // A full buffer does not prove the end of the file, so it grows and reads again, up to
            // one byte past the limit. With a limit of 1000, a 100-byte file fills its buffer,
            // which grows to 1001, and the next read returns 0. If byte 1001 does arrive, the file
            // is too large.
            if (have == r.bytes.size()) {
                if (r.bytes.size() > maxBytes) break;
                r.bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(4096, r.bytes.size() * 2)));
            }
            const ssize_t n = ::read(fd, r.bytes.data() + have, r.bytes.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.error = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        r.bytes.resize(have);
        if (r.error.empty() && have > maxBytes) r.error = "larger than " + byteSizeText(maxBytes);
    }
    ::close(fd);
    // A failed read hands back no partial contents.
    if (!r.error.empty()) r.bytes.clear();
    return r;
}

}  // namespace curbside
