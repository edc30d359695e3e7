/*
 * Finds the data folder, turns relative asset names into paths below it and reads whole files. The
 * first call to root() settles the folder for the rest of the process, and readText() goes through
 * path(), so its names pass the same check.
 */
#include "platform/host/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace curbside {

namespace fs = std::filesystem;

namespace {

fs::path programPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    // On failure the path is empty, and the candidates that depend on the program's place drop
    // out.
    if (n <= 0) return {};
    // readlink writes no terminator, which is why one byte of the buffer was held back.
    buf[n] = '\0';
    return fs::path(buf);
}

// A data folder is one that holds the configuration the game reads first.
bool looksLikeData(const fs::path& dir) {
    // With an error code, a folder that cannot be examined counts as no match instead of throwing.
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir / "config", ec);
}

bool insideBuildTree(const fs::path& program) {
    std::error_code ec;
    fs::path build = fs::weakly_canonical(fs::path(CURBSIDE_BUILD_DIR), ec);
    if (ec) return false;
    fs::path prog = fs::weakly_canonical(program, ec);
    if (ec) return false;
    // Compares whole path components, so /x/build2/app is not inside /x/build, though the text
    // begins alike.
    auto [b, p] = std::mismatch(build.begin(), build.end(), prog.begin(), prog.end());
    return b == build.end();
}

} // namespace

std::vector<fs::path> Assets::candidates(const fs::path& program, const char* envAssets) {
    std::vector<fs::path> out;
    if (!program.empty()) out.push_back((program.parent_path() / CURBSIDE_DATA_FROM_BIN).lexically_normal());
    if (envAssets && *envAssets) out.push_back(fs::path(envAssets));
    if (!program.empty() && insideBuildTree(program)) out.push_back(fs::path(CURBSIDE_SOURCE_DIR) / "assets");
    return out;
}

fs::path Assets::find(const fs::path& program, const char* envAssets) {
    for (const fs::path& c : candidates(program, envAssets))
        if (looksLikeData(c)) return c;
    return {};
}

fs::path Assets::root() {
    // Runs once, so a later change of CURBSIDE_ASSETS has no effect; the fallback after a failed
    // search is kept too.
    static fs::path cached = [] {
        fs::path program = programPath();
        const char* env = std::getenv("CURBSIDE_ASSETS");
        fs::path found = find(program, env);
        if (!found.empty()) {
            Log::info("game data: " + found.string());
            return found;
        }
        std::string looked;
        for (const fs::path& c : candidates(program, env)) looked += (looked.empty() ? "" : ", ") + c.string();
        Log::error("no game data found (looked in " + (looked.empty() ? std::string("nowhere") : looked) +
                   "; set CURBSIDE_ASSETS to the data folder)");
        // Reads below then fail one by one with the path they wanted.
        return program.empty() ? fs::path("share/curbside") : program.parent_path() / CURBSIDE_DATA_FROM_BIN;
    }();
    return cached;
}

fs::path Assets::path(const std::string& relative) {
    fs::path rel = fs::path(relative).lexically_normal();
    // Normalising first brings any climb to the front: "a/../../b" becomes "../b" and is refused,
    // while "a/../b" is just "b".
    if (rel.is_absolute() || rel.empty() || *rel.begin() == "..") {
        Log::error("asset path outside the asset folder refused: " + relative);
        return {};
    }
    return root() / rel;
}

std::string Assets::readText(const std::string& relative) {
    fs::path p = path(relative);
    if (p.empty()) return {};
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        // An empty file also returns an empty string; only this log line tells the two apart.
        Log::error("cannot read asset " + p.string());
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace curbside
