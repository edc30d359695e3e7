#pragma once
// How many levels and vehicles the game has. The menu, the saves, the level
// layouts and the command line all size themselves from these two numbers.

namespace curbside {

inline constexpr int kLevelCount = 10;   ///< levels 1 to kLevelCount
inline constexpr int kVehicleCount = 4;  ///< vehicles 0 to kVehicleCount - 1; 0 is free

}  // namespace curbside
