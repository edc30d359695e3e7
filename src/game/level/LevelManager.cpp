#include "game/level/LevelManager.h"

#include "game/GameFacts.h"
#include "game/progress/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"

namespace curbside {

void LevelManager::awake() {
    for (int n = 1; n <= kLevelCount; ++n) {
        if (Prefs::getInt(PrefKeys::LevelLoad) != n) continue;
        // A scene with fewer roots than levels simply has no layout for this one.
        if (n - 1 < static_cast<int>(Levels.size()))
            if (GameObject* root = Levels[n - 1].get()) root->setActive(true);
    }
}

}  // namespace curbside
