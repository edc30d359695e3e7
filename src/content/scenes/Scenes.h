#pragma once
// The game's scenes and how a run starts: scene 0 is the menu, scene 1 the
// gameplay scene.
#include "platform/app/Options.h"
#include "platform/core/Engine.h"

namespace curbside::content {

void registerScenes(Engine& engine, const AppOptions& options);
/// The scene a run starts in; with --level the chosen level (and vehicle) are
/// stored first, as the menu would have.
int startScene(Engine& engine, const AppOptions& options);
/// The game's level and vehicle counts, for the command line to check against.
OptionLimits optionLimits();

}  // namespace curbside::content
