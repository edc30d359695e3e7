#include "platform/host/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/FileRead.h"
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

// A build tree says where its source data is in a small file the build writes at its top
// (kBuildTreeMarker); an installed copy has none, so it never reads a source tree. Looking a few folders up
// covers the game at the top and the test and benchmark programs in folders below it.
fs::path sourceAssetsOfBuildTree(const fs::path& program) {
    fs::path dir = program.parent_path();
    for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
        std::error_code ec;
        fs::path marker = dir / kBuildTreeMarker;
        if (!fs::is_regular_file(marker, ec) || fs::file_size(marker, ec) > 4096) continue;
        std::ifstream in(marker);
        std::string line;
        std::getline(in, line);
        if (!line.empty()) return fs::path(line);
        if (dir == dir.parent_path()) break;
    }
    return {};
}

}  // namespace

std::vector<fs::path> Assets::candidates(const fs::path& program, const char* envAssets) {
    std::vector<fs::path> out;
    if (!program.empty()) out.push_back((program.parent_path() / CURBSIDE_DATA_FROM_BIN).lexically_normal());
    if (envAssets && *envAssets) out.push_back(fs::path(envAssets));
    if (!program.empty()) {
        fs::path source = sourceAssetsOfBuildTree(program);
        if (!source.empty()) out.push_back(source);
    }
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

std::string Assets::readText(const std::string& relative, std::size_t maxBytes) {
    fs::path p = path(relative);
    if (p.empty()) return {};
    FileRead r = readRegularFile(p, maxBytes);
    if (!r) {
        Log::error("cannot read asset " + p.string() + " (" + r.error + ")");
        return {};
    }
    return std::move(r.bytes);
}

}  // namespace curbside
