#pragma once
// What each player action writes to the preference store. An action that
// changes several keys writes them in one batch, so a stop at any moment
// (killed process, power cut, full disk) leaves the progress from before the
// action or from after it, never a mix that pays twice or loses an unlock.
#include <cstdint>
#include <string_view>

namespace curbside::Progress {

inline constexpr std::int32_t StartReward = 100;       ///< the start-up reward sets the balance to this
inline constexpr std::int32_t CompletionReward = 500;  ///< paid for every completed level

/// `balance + amount` held inside the 32-bit range, so a huge balance stays
/// huge instead of wrapping negative.
std::int32_t addCash(std::int32_t balance, std::int64_t amount);

/// The menu's first start: "FirstTime", and "Sound" and "Music" on.
void writeFirstRunDefaults();

/// A press of the menu's sound or music switch: `key` ("Sound" or "Music")
/// set to `value` (0 = on, 1 = off) and the sound player's own pair ("SFX",
/// "BackgroundSound", 1 = on) set to match both switches, in one commit, so
/// the two pairs never disagree on disk.
void setSoundSwitch(std::string_view key, std::int32_t value);

/// The start-up reward: "claimcar", "get_claim" and "Cash" = 100. False, and
/// nothing written, when it was claimed before.
bool claimStartReward();

/// The first-completion bookkeeping for the level in "LevelLoad": its mark and
/// "LockLevel" the first time, nothing after that or for a number outside 1 to 10.
void unlockCompletedLevel();

/// A completed level: the first-completion bookkeeping and the reward, together.
void completeLevel();

/// True when vehicle `index` carries an owned flag: any value but 0 counts, so
/// an edited save never leaves a vehicle that can be neither bought nor chosen.
bool ownsVehicle(int index);

/// Buys vehicle `index` for `price`: the owned flag and the charge together.
/// False, and nothing written, when the cash does not cover the price.
bool buyVehicle(int index, std::int32_t price);

/// The rating prompt's one-time bookkeeping ("RateCarFirst", "ratenow"). False
/// when it ran before.
bool recordRatedAfterLevel();

/// The menu rate button's one-time bookkeeping ("firsttime", "NoDisplay").
void recordRatedFromMenu();

}  // namespace curbside::Progress
