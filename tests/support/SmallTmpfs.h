#pragma once
// Runs a test body in a child process that has a small tmpfs of its own
// mounted over a folder, in a private mount namespace: a data folder on a
// nearly full or read-only disk without touching the machine's disks. Needs
// root or unprivileged user namespaces; elsewhere the caller skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace curbside::testing {

/// What the child found: every failed expectation as one line.
struct TmpfsRun {
    bool mounted = false;
    std::string whyNot;  ///< when not mounted
    std::vector<std::string> failures;
};

/// The child's side: report a failed expectation.
class TmpfsReport {
public:
    explicit TmpfsReport(int fd) : fd_(fd) {}
    void fail(std::string line) {
        for (char& c : line)
            if (c == '\n') c = ' ';
        line += '\n';
        (void)!::write(fd_, line.data(), line.size());
    }
    void expect(bool ok, const std::string& what) {
        if (!ok) fail(what);
    }

private:
    int fd_;
};

namespace detail {
inline bool writeProcFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

inline std::string enterMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const int firstErr = errno;
        // Not root: a user namespace of our own may still allow it.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(firstErr) + " / " + std::strerror(errno);
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map the user into a namespace of its own";
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making mounts private: ") + std::strerror(errno);
    return {};
}
}  // namespace detail

/// Mounts a tmpfs of `kilobytes` over `dir` (created if missing) in a child
/// process and runs `body` there.
inline TmpfsRun inSmallTmpfs(const std::filesystem::path& dir, int kilobytes,
                             const std::function<void(TmpfsReport&)>& body) {
    std::filesystem::create_directories(dir);
    int fds[2];
    TmpfsRun run;
    if (::pipe(fds) != 0) {
        run.whyNot = "no pipe";
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string why = detail::enterMountNamespace();
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (why.empty() && ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            why = std::string("mount: ") + std::strerror(errno);
        if (!why.empty()) {
            (void)!::write(fds[1], why.data(), why.size());
            ::_exit(77);
        }
        TmpfsReport report(fds[1]);
        body(report);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        run.whyNot = out;
        return run;
    }
    run.mounted = true;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        run.failures.push_back(out.substr(start, end - start));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.failures.push_back("the child process did not finish normally (status " + std::to_string(status) + ")");
    return run;
}

/// Makes the tmpfs over `dir` read-only (inside the child).
inline bool remountReadOnly(const std::filesystem::path& dir) {
    return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace curbside::testing
