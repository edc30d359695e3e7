#pragma once
// Scene 0: the main menu, settings, exit dialog, start-up reward, garage with
// its turntable, level selection and the loading screen.
#include "platform/core/Engine.h"

namespace curbside::content {

SceneDefinition menuScene();

}  // namespace curbside::content
