#pragma once
// The player's traffic setting: how many cars the busiest streets keep. A
// level's spawner keeps its own number of cars scaled by it (eight, the
// standard, leaves every level as it is), so a player on a slow machine can
// thin the traffic out, or fill the streets up to the places its road has.
namespace curbside::TrafficDensity {

inline constexpr int kStandard = 8;  ///< absent from the store: levels keep their own numbers
inline constexpr int kFewest = 0;    ///< no traffic at all
inline constexpr int kMost = 16;     ///< more than any road here has places for

/// The saved setting, kFewest to kMost (kStandard when never set; a value
/// out of range in the store is brought back into it).
int cars();
/// Saves `n`, brought into kFewest to kMost, and returns what was saved.
int setCars(int n);

/// The live cars a spawner whose level asks for `levelCars` keeps with the
/// setting at `setting`: in proportion, at least one while both ask for
/// some, and never raised past the `spawnPlaces` its road has.
int carsFor(int levelCars, int setting, int spawnPlaces);

}  // namespace curbside::TrafficDensity
