#pragma once
// Every key the game keeps in the preference store, each literal written once.
// These strings are what is on the player's disk: changing one loses progress.
// Keys are case-sensitive, so `FirstTime` and `firsttime` are two keys.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/GameFacts.h"

namespace curbside::PrefKeys {

// Menu bookkeeping.
inline constexpr std::string_view FirstTime = "FirstTime";  ///< presence: the first-run set-up has run
inline constexpr std::string_view firsttime = "firsttime";  ///< presence: the menu's rate button was used
inline constexpr std::string_view NoDisplay = "NoDisplay";  ///< 1, written with `firsttime`; never read
inline constexpr std::string_view claimcar = "claimcar";    ///< 1 = start-up reward claimed
inline constexpr std::string_view get_claim = "get_claim";  ///< 1, written with `claimcar`; never read

// The menu's and the level's audio switches: 0 = on, 1 = off.
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";

// The sound player's own settings, opposite polarity: 1 = on, 0 = off.
inline constexpr std::string_view SFX = "SFX";
inline constexpr std::string_view BackgroundSound = "BackgroundSound";

// 1 = the player's parking sensors are muted (absent or 0: they beep).
inline constexpr std::string_view ParkSensorsOff = "ParkSensorsOff";

// Traffic: the cars the busiest streets keep, 0 to 16 (absent: the standard 8).
inline constexpr std::string_view TrafficCars = "TrafficCars";

// Display: 1 = the colour-blind-safe palette for the fuel gauge and map markers.
inline constexpr std::string_view Palette = "Palette";

// Progress.
inline constexpr std::string_view Cash = "Cash";                        ///< cash balance
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";  ///< vehicle index 0 to 3
inline constexpr std::string_view LevelLoad = "LevelLoad";              ///< level number 1 to 10 chosen in the menu
inline constexpr std::string_view LockLevel = "LockLevel";              ///< highest completed level
inline constexpr std::string_view Score = "Score";                      ///< 0 at every level start; never read

// The rating prompt after a level.
inline constexpr std::string_view ratenow = "ratenow";            ///< 1 = rated, stop offering the prompt
inline constexpr std::string_view RateCarFirst = "RateCarFirst";  ///< presence: the prompt's one-time bookkeeping ran

/// Start of a vehicle's owned flag; the index follows in decimal ("Vehicle 2").
inline constexpr std::string_view VehiclePrefix = "Vehicle ";

/// First-completion marks of levels 1 to 10, in level order. The spellings are
/// the saved ones ("forthFirstTime", "eightFirstTime") and must stay so.
inline constexpr std::array<std::string_view, kLevelCount> levelFirstTimeMarks = {
    "oneFirstTime",   "secondFirstTime",  "thirdFirstTime", "forthFirstTime", "fifthFirstTime",
    "sixthFirstTime", "seventhFirstTime", "eightFirstTime", "ninthFirstTime", "tenthFirstTime",
};

/// Start of a level's best result in stars (1 to 3); the level number follows
/// in decimal ("LevelStars 4"). Absent: never completed since stars were kept.
inline constexpr std::string_view LevelStarsPrefix = "LevelStars ";

/// The best-stars key of level `level` (1 to 10); nothing for any other number.
std::optional<std::string> levelStars(int level);

/// The owned-flag key of vehicle `index`: "Vehicle " and the index's digits.
std::string vehicleOwned(int index);

/// The first-completion mark of level `level` (1 to 10); nothing for any other number.
std::optional<std::string_view> levelFirstTime(int level);

}  // namespace curbside::PrefKeys
