#include "platform/app/PlatformSystems.h"

#include "platform/ads_sdk/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/host/EventPump.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/ui/UiSystem.h"

namespace curbside {

PlatformSystems addPlatformSystems(Engine& engine, const AppOptions& options, InputSettings input) {
    PlatformSystems s;
    s.pump = engine.addSystem(std::make_unique<EventPump>(!options.headless));
    if (options.headless) input.openDevices = false;
    s.input = engine.addSystem(std::make_unique<InputSystem>(*s.pump, input));
    s.nav = engine.addSystem(std::make_unique<NavigationSystem>());
    s.physics = engine.addSystem(std::make_unique<PhysicsSystem>());
    AudioSettings audio;
    audio.headless = options.headless;
    audio.captureFile = options.audioCapture;
    s.audio = engine.addSystem(std::make_unique<AudioSystem>(audio));
    // Before the UI, so a showing that goes up at the end of a frame is laid out and drawn in it.
    s.ads = engine.addSystem(std::make_unique<AdService>(engine, shippedAdConfig(), options.seed, options.headless));
    if (options.adsClosedEarly) s.ads->setHeadlessEnding(AdEnding::ClosedEarly);
    // The UI's glyphs bake while the window and its GL driver start up.
    if (!options.headless) ImGuiPainter::startFontBake();
    s.render = engine.addSystem(std::make_unique<RenderSystem>(options, s.pump));
    s.ui = engine.addSystem(std::make_unique<UiSystem>(engine, options.headless, s.pump, s.render));
    return s;
}

}  // namespace curbside
