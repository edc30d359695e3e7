#pragma once
// Where the game's data files (levels, configuration, icon) are found, first
// hit wins:
//   1. the installed data folder beside the program (`../share/curbside` from
//      `bin/` or `games/`, as the install rules lay it out);
//   2. $CURBSIDE_ASSETS;
//   3. the source tree's assets/, but only for a program that still lives in
//      the build tree it was built in (the tree's marker file names them; no
//      path is compiled in): an installed copy never reaches back into a
//      source checkout.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace curbside {

/// Written by the build at the top of its tree: one line, the source tree's assets/ folder.
inline constexpr const char* kBuildTreeMarker = "curbside-source-assets.txt";

class Assets {
public:
    static std::filesystem::path root();
    /// `relative` inside the asset root; a path that climbs out of it is refused (empty result).
    static std::filesystem::path path(const std::string& relative);
    /// Whole file as text; empty string and a log error when it cannot be
    /// read, is no regular file (a FIFO, /dev/zero) or is over `maxBytes`.
    static constexpr std::size_t kTextLimit = 1 << 20;
    static std::string readText(const std::string& relative, std::size_t maxBytes = kTextLimit);

    /// The search above, spelled out for a given program path and environment
    /// value (testable without installing anything). Empty when nothing fits.
    static std::filesystem::path find(const std::filesystem::path& program, const char* envAssets);
    /// The places `find` looks at, in order, for messages.
    static std::vector<std::filesystem::path> candidates(const std::filesystem::path& program, const char* envAssets);
};

}  // namespace curbside
