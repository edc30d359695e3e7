/*
 * Checks the stored state, decides whether an action applies, and writes its keys under a batch
 * held until the function returns. Claims, first completions and rating records use a stored key
 * as their guard, so a repeat call writes nothing. Rewards for levels and purchases adjust cash
 * through addCash(), while claimStartReward() replaces the balance.
 */
#include "game/progress/Progress.h"

#include <limits>
#include <string>

#include "game/progress/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace curbside::Progress {

std::int32_t addCash(std::int32_t balance, std::int64_t amount) {
    // Summing in 64 bits keeps an overflow visible: 2147483647 + 500 gives 2147484147, which is
    // cut back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

void writeFirstRunDefaults() {
    const auto batch = Prefs::batch();
    Prefs::setInt(PrefKeys::FirstTime, 1);
    Prefs::setInt(PrefKeys::Sound, 0);
    Prefs::setInt(PrefKeys::Music, 0);
}

void setSoundSwitch(std::string_view key, std::int32_t value) {
    const auto batch = Prefs::batch();
    Prefs::setInt(key, value);
    // Both switches are read after the write above, so the order matters: Sound just set to 1
    // gives SFX 0.
    Prefs::setInt(PrefKeys::SFX, Prefs::getInt(PrefKeys::Sound) == 0 ? 1 : 0);
    Prefs::setInt(PrefKeys::BackgroundSound, Prefs::getInt(PrefKeys::Music) == 0 ? 1 : 0);
}

bool claimStartReward() {
    if (Prefs::hasKey(PrefKeys::claimcar)) return false;
    const auto batch = Prefs::batch();
    Prefs::setInt(PrefKeys::claimcar, 1);
    Prefs::setInt(PrefKeys::get_claim, 1);
    Prefs::setInt(PrefKeys::Cash, StartReward);
    return true;
}

void unlockCompletedLevel() {
    const int level = Prefs::getInt(PrefKeys::LevelLoad);
    if (level == 1) Log::info("level1");
    const auto mark = PrefKeys::levelFirstTime(level);
    // Replaying a completed level stops here, so LockLevel does not drop: level 2 replayed with
    // LockLevel 5 leaves 5.
    if (!mark || Prefs::hasKey(*mark)) return;
    const auto batch = Prefs::batch();
    Prefs::setInt(*mark, 1);
    Prefs::setInt(PrefKeys::LockLevel, level);
}

void completeLevel() {
    // Opened before the unlock so that one batch also covers the payment, which replays earn too.
    const auto batch = Prefs::batch();
    unlockCompletedLevel();
    Prefs::setInt(PrefKeys::Cash, addCash(Prefs::getInt(PrefKeys::Cash), CompletionReward));
}

bool ownsVehicle(int index) { return Prefs::getInt(PrefKeys::vehicleOwned(index)) != 0; }

bool buyVehicle(int index, std::int32_t price) {
    const std::int32_t cash = Prefs::getInt(PrefKeys::Cash);
    if (cash < price) return false;
    const auto batch = Prefs::batch();
    Prefs::setInt(PrefKeys::vehicleOwned(index), 1);
    // Widening before the minus sign keeps the negation in range even for the lowest 32-bit price.
    Prefs::setInt(PrefKeys::Cash, addCash(cash, -static_cast<std::int64_t>(price)));
    return true;
}

bool recordRatedAfterLevel() {
    if (Prefs::hasKey(PrefKeys::RateCarFirst)) return false;
    const auto batch = Prefs::batch();
    Prefs::setInt(PrefKeys::RateCarFirst, 1);
    Prefs::setInt(PrefKeys::ratenow, 1);
    return true;
}

void recordRatedFromMenu() {
    if (Prefs::hasKey(PrefKeys::firsttime)) return;
    const auto batch = Prefs::batch();
    Prefs::setInt(PrefKeys::firsttime, 1);
    Prefs::setInt(PrefKeys::NoDisplay, 1);
}

}  // namespace curbside::Progress
