#include "game/world/TrafficDensity.h"

#include <algorithm>

#include "game/progress/PrefKeys.h"
#include "platform/prefs/Prefs.h"

namespace curbside::TrafficDensity {

int cars() {
    // Never written unless the player changes it, so a store from before the
    // setting (and every report of a default run) stays as it was.
    if (!Prefs::hasKey(PrefKeys::TrafficCars)) return kStandard;
    return std::clamp(static_cast<int>(Prefs::getInt(PrefKeys::TrafficCars)), kFewest, kMost);
}

int setCars(int n) {
    n = std::clamp(n, kFewest, kMost);
    Prefs::setInt(PrefKeys::TrafficCars, n);
    return n;
}

int carsFor(int levelCars, int setting, int spawnPlaces) {
    if (setting == kStandard || levelCars <= 0) return levelCars;
    if (setting <= 0) return 0;
    // Rounded to the nearest car; a level with traffic keeps a car at the lowest setting above none.
    const int scaled = std::max(1, (levelCars * setting + kStandard / 2) / kStandard);
    if (scaled <= levelCars) return scaled;
    return std::min(scaled, std::max(levelCars, spawnPlaces));
}

}  // namespace curbside::TrafficDensity
