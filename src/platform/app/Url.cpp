/*
 * Vets an address, records it, and then either logs it or hands it to xdg-open in a child process.
 * Dry run is the initial state, so nothing is launched until setDryRun(false) is called.
 */
#include "platform/app/Url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

extern char** environ;

namespace curbside {

namespace {
bool g_dryRun = true;
std::vector<std::string> g_opened;

bool startsWith(const std::string& s, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
} // namespace

bool Url::isAllowed(const std::string& url) {
    if (url.size() > 2048) return false;
    // Turns down spaces and control characters. The unsigned parameter keeps bytes from 0x80 up
    // out of the first test, so they pass.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; })) return false;
    for (const char* scheme : {"https://", "http://", "market://"})
        if (startsWith(url, scheme) && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

void Url::setDryRun(bool dryRun) { g_dryRun = dryRun; }
const std::vector<std::string>& Url::opened() { return g_opened; }

bool Url::open(const std::string& url) {
    if (!isAllowed(url)) {
        Log::warning("refused to open address: " + url.substr(0, 200));
        return false;
    }
    // Recorded before the launch, so opened() also lists addresses for which xdg-open could not be
    // started.
    g_opened.push_back(url);
    if (g_dryRun) {
        Log::info("open url: " + url);
        return true;
    }
    // An argument vector, no shell: the address can never become a command.
    std::string prog = "xdg-open";
    std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error number directly, and 0 means only that the child was created.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::warning("could not start xdg-open for " + url);
        return false;
    }
    // xdg-open returns quickly; reap it so no zombie is left behind.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

} // namespace curbside
