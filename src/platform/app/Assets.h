#pragma once
// Where the game's asset files (levels, configuration) are found:
// $CURBSIDE_ASSETS if set, else an assets/ folder beside or above the
// executable, else the source tree the game was built from.
#include <filesystem>
#include <string>

namespace curbside {

class Assets {
public:
    static std::filesystem::path root();
    /// `relative` inside the asset root; a path that climbs out of it is refused (empty result).
    static std::filesystem::path path(const std::string& relative);
    /// Whole file as text; empty string and a log error when it cannot be read.
    static std::string readText(const std::string& relative);
};

} // namespace curbside
