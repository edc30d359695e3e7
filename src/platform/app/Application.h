#pragma once
// The main loop and start-up: command line, saved progress, platform
// services, scenes, and the run report. The game plugs in through GameHooks
// so this layer never includes game code.
#include <functional>
#include <string>

#include "platform/app/Options.h"
#include "platform/core/Engine.h"

namespace curbside {

struct GameHooks {
    /// Registers the game's scenes with the engine.
    std::function<void(Engine&, const AppOptions&)> registerScenes;
    /// Which scene to start in, and any set-up it needs first (e.g. --level).
    std::function<int(Engine&, const AppOptions&)> startScene;
    /// After the first scene is live: the autopilot, when asked for.
    std::function<void(Engine&, const AppOptions&)> afterStart;
    /// Every text the game may show run together, so the UI's fonts hold each
    /// character of it (a translation's among them).
    std::function<std::string()> texts;
    /// --check-levels: checks the game's level files, returns the exit code.
    std::function<int(const AppOptions&)> checkLevels;
    /// The game's levels and vehicles, for --level and --vehicle.
    OptionLimits limits;
};

int runApplication(int argc, char** argv, const GameHooks& hooks);

}  // namespace curbside
