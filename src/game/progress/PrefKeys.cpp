/*
 * Builds the numbered preference keys; the size of the mark table bounds both level lookups, so
 * they accept the same levels.
 */
#include "game/progress/PrefKeys.h"

namespace curbside::PrefKeys {

std::string vehicleOwned(int index) { return std::string(VehiclePrefix) + std::to_string(index); }

std::optional<std::string> levelStars(int level) {
    if (level < 1 || level > static_cast<int>(levelFirstTimeMarks.size())) return std::nullopt;
    return std::string(LevelStarsPrefix) + std::to_string(level);
}

std::optional<std::string_view> levelFirstTime(int level) {
    if (level < 1 || level > static_cast<int>(levelFirstTimeMarks.size())) return std::nullopt;
    // Level 4 reads entry 3, "forthFirstTime".
    return levelFirstTimeMarks[static_cast<std::size_t>(level - 1)];
}

}  // namespace curbside::PrefKeys
