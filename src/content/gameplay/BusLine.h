#pragma once
// The bus line behind the east side of town: a street of its own beyond the
// east buildings, a bus that drives it end to end and back on its own route
// (NavigationScript_1), holding while the player's car is beside it on its
// left, shelters with people waiting at both ends (Idle_character), and
// people walking out to it through the alleys between the buildings
// (Character_walk). The passenger's and the drop-off fade's controller
// (Gm) is placed with them. Nothing here is on a road the levels use.
namespace curbside::content {

inline constexpr float kBusStreetX = 84.0f;        ///< centre line (m)
inline constexpr float kBusStreetHalfLength = 56;  ///< from z = -56 to 56 (m)

void buildBusLine();

}  // namespace curbside::content
