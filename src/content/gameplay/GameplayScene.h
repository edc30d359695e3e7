#pragma once
// The gameplay scene (scene 1): the town with its ten level layouts, the
// player's vehicle templates, the driving and minimap cameras and the HUD.
#include "platform/core/Engine.h"

namespace curbside::content {

/// Builds in a few stages (town and levels, vehicles and cameras, HUD) so an
/// asynchronous load shows progress.
SceneDefinition gameplayScene();

}  // namespace curbside::content
