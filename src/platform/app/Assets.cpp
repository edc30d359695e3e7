/*
 * Turns relative asset names into paths under one root folder and reads them whole. readText goes
 * through path, which goes through root, so the containment check covers each read.
 */
#include "platform/app/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace curbside {

namespace fs = std::filesystem;

fs::path Assets::root() {
    // Worked out on the first call and kept, so later changes to the environment have no effect.
    static fs::path cached = [] {
        if (const char* env = std::getenv("CURBSIDE_ASSETS"); env && *env) return fs::path(env);
        // One byte is held back because readlink does not terminate its result.
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
        if (n > 0) {
            buf[n] = '\0';
            fs::path dir = fs::path(buf).parent_path();
            // For /a/b/c/d/game this tries /a/b/c/d, /a/b/c, /a/b and /a.
            for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
                if (fs::exists(dir / "assets" / "config")) return dir / "assets";
                if (dir == dir.parent_path()) break;
            }
        }
        return fs::path(CURBSIDE_SOURCE_DIR) / "assets";
    }();
    return cached;
}

fs::path Assets::path(const std::string& relative) {
    // Normalising first exposes hidden climbs: "x/../../y" becomes "../y" and is refused, while
    // "x/../y" becomes "y" and passes.
    fs::path rel = fs::path(relative).lexically_normal();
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
        Log::error("cannot read asset " + p.string());
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace curbside
