#pragma once
// The autopilot's entry point for the application's afterStart hook.
#include "platform/app/Options.h"
#include "platform/core/Engine.h"

namespace curbside::bot {

/// Starts the autopilot in `engine`: it plays the level (or clicks through
/// the menu to level 1) and asks the engine to quit when the level has ended.
void startAutopilot(Engine& engine, const AppOptions& options);

}  // namespace curbside::bot
