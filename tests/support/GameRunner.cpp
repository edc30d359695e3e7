/*
 * Starts the game executable as a child process with its own environment and collects what it
 * leaves behind. The string overload only splits its words and hands them to the vector overload,
 * which does the work. That one removes the old report, spawns the child with stdout and stderr on
 * pipes, reads both to their end, reaps the child and only then parses the report.
 */
#include "support/GameRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace curbside::testing {
namespace fs = std::filesystem;

std::string GameRunner::binary() {
    const char* b = std::getenv("CURBSIDE_BIN");
    return b ? b : "";
}

namespace {

/// The parent's environment with `changes` applied, as "NAME=value" lines.
std::vector<std::string> environment(const std::vector<EnvChange>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const EnvChange& c : changes) {
        const std::string prefix = c.name + "=";
        // The "=" in the prefix keeps the match to whole names: "HOME=" leaves "HOMEPAGE=x" alone.
        // A later change to the same name replaces an earlier one.
        std::erase_if(env, [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        if (c.value) env.push_back(prefix + *c.value);
    }
    return env;
}

// The null-terminated array posix_spawn takes. The pointers reach into `strings`, which must
// outlive them and stay unchanged meanwhile.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

GameRun GameRunner::run(std::string_view words, const std::vector<EnvChange>& env) const {
    std::vector<std::string> args;
    for (size_t at = 0; at < words.size();) {
        const size_t end = std::min(words.find(' ', at), words.size());
        // Runs of spaces give no empty arguments: in "a  b" the second space is found at 2, where
        // `at` already stands, so only "a" and "b" are added.
        if (end > at) args.emplace_back(words.substr(at, end - at));
        at = end + 1;
    }
    return run(args, env);
}

GameRun GameRunner::run(const std::vector<std::string>& args, const std::vector<EnvChange>& env) const {
    GameRun r;
    std::error_code ec;
    fs::remove(reportPath(), ec);  // a report from an earlier run must not pass for this one's

    // The child's own corner of the disk first; the caller's changes may override it.
    std::vector<EnvChange> changes = {{"XDG_DATA_HOME", (dir() / "xdg-data").string()},
                                      {"XDG_CONFIG_HOME", (dir() / "xdg-config").string()},
                                      {"XDG_STATE_HOME", (dir() / "xdg-state").string()}};
    changes.insert(changes.end(), env.begin(), env.end());
    std::vector<std::string> envLines = environment(changes);
    std::vector<std::string> argv = {binary()};
    argv.insert(argv.end(), args.begin(), args.end());

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipe ends themselves out of the child; the dup2 copies on 1 and 2 do
    // not inherit the flag and stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return r;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(), pointers(envLines).data());
    // The write ends must be closed here too, or the reads below would never see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        // posix_spawn returns the error number instead of setting errno.
        r.err = r.output = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return r;
    }

    // Both streams drained as they come, so a chatty child never blocks on a full pipe.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up can come with data still in the pipe, so it leads to a read as well; only
            // a read of 0 or a real error ends the stream.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
                r.output.append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // An exit with 3 gives 3; death by a signal gives -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::ifstream in(reportPath());
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a missing, empty or malformed report becomes a discarded value.
    r.report = nlohmann::json::parse(text.str(), nullptr, false);
    return r;
}

}  // namespace curbside::testing
