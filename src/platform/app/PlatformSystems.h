#pragma once
// The platform services a run needs, added to an engine in the one order the
// frame relies on: events, then the devices that read them; navigation moves
// agents before physics steps so their colliders follow at once; rendering,
// then the UI drawn over it. The application and whole-game tests share it.
#include "platform/app/Options.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace curbside {

class AdService;
class EventPump;
class NavigationSystem;
class PhysicsSystem;
class AudioSystem;
class RenderSystem;
class UiSystem;

struct PlatformSystems {
    EventPump* pump = nullptr;
    InputSystem* input = nullptr;
    NavigationSystem* nav = nullptr;
    PhysicsSystem* physics = nullptr;
    AudioSystem* audio = nullptr;
    AdService* ads = nullptr;
    RenderSystem* render = nullptr;
    UiSystem* ui = nullptr;
};

/// Headless options give no window, no audio device and no input devices.
PlatformSystems addPlatformSystems(Engine& engine, const AppOptions& options, InputSettings input = {});

}  // namespace curbside
