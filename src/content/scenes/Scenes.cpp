/*
 * Registers the two scenes and picks the one a run starts in. A valid level asked for in the
 * options is written to the preferences before scene 1 is returned; otherwise the run starts in
 * scene 0.
 */
#include "content/scenes/Scenes.h"

#include "content/VehicleLooks.h"
#include "content/gameplay/GameplayScene.h"
#include "content/gameplay/LevelData.h"
#include "content/gameplay/Town.h"
#include "content/menu/MenuScene.h"
#include "game/progress/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/prefs/Prefs.h"

namespace curbside::content {

void registerScenes(Engine& engine, const AppOptions& options) {
    engine.registerScene(0, menuScene());
    engine.registerScene(1, gameplayScene());
}

int startScene(Engine& engine, const AppOptions& options) {
    // Levels count from 1 and the catalogue from 0, so level 3 reads levels[2]. This exit comes
    // before the writes below, so an unavailable level stores nothing.
    if (options.level >= 1 && options.level <= kLevelCount && !levelAvailable(options.level)) {
        // The menu shows it as unavailable; the reason went to the log when it was read.
        Log::error("level " + std::to_string(options.level) + " is unavailable: " +
                   printable(levelCatalogue().levels[static_cast<size_t>(options.level - 1)].error, 400) +
                   "; starting in the menu");
        return 0;
    }
    if (options.level >= 1 && options.level <= kLevelCount && engine.hasScene(1)) {
        const auto batch = Prefs::batch();
        Prefs::setInt(PrefKeys::LevelLoad, options.level);
        // A negative vehicle means none was chosen, and the stored selection stays.
        if (options.vehicle >= 0) Prefs::setInt(PrefKeys::SelectedVehicle, options.vehicle);
        return 1;
    }
    return 0;
}

OptionLimits optionLimits() { return {kLevelCount, kVehicleCount}; }

}  // namespace curbside::content
