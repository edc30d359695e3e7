#pragma once
// The game put together in this process the way the application does it
// (same systems in the same order, both scenes), started at one level with
// the autopilot on, and run headless until the game asks to quit.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bot/Autopilot.h"
#include "bot/StartAutopilot.h"
#include "content/scenes/Scenes.h"
#include "content/gameplay/GameplayScene.h"
#include "game/level/G_manager.h"
#include "platform/app/PlatformSystems.h"
#include "platform/host/EventPump.h"
#include "platform/app/Options.h"
#include "platform/host/RunReport.h"
#include "platform/host/Screen.h"
#include "platform/host/Url.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "support/ProcessState.h"

namespace curbside::test {

struct AutopilotRun {
    std::string outcome;    ///< what the game reported ("complete", "failed") or "timeout"
    double simSeconds = 0;  ///< scaled time when the run stopped
    bool quit = false;      ///< the autopilot asked the engine to quit
    int zonesParked = 0;
    std::string phase;
};

class AutopilotHarness {
public:
    AutopilotHarness() {
        testing::resetProcessState();  // a test may play one run after another
        Random::seed(1);
        options.headless = true;
        options.autoplay = true;
        Screen::setSize(options.windowWidth, options.windowHeight);

        engine = std::make_unique<Engine>();
        addPlatformSystems(*engine, options);
        content::registerScenes(*engine, options);
        if (!engine->hasScene(1)) engine->registerScene(1, content::gameplayScene());
    }
    ~AutopilotHarness() {
        engine.reset();
        testing::resetProcessState();
    }

    /// Starts `level` (0: the menu) with the autopilot and runs until it quits
    /// or `maxSeconds` of simulated time have gone by.
    AutopilotRun play(int level, double maxSeconds = 240, int vehicle = -1) {
        options.level = level;
        options.vehicle = vehicle;
        const int first = content::startScene(*engine, options);
        engine->loadSceneNow(first);
        bot::startAutopilot(*engine, options);
        autopilot = engine->findObjectOfType<bot::Autopilot>();
        if (autopilot && std::getenv("CURBSIDE_BOT_TRACE")) autopilot->trace = true;
        bool hooked = false;
        while (!engine->quitRequested() && engine->unscaledTime() < maxSeconds) {
            engine->frame(options.frameTime);
            G_manager* gm = G_manager::Instance();
            if (!hooked && onLevelStart && gm && gm->isgame) {
                hooked = true;
                onLevelStart(*gm);
            }
            if (onFrame) onFrame();
        }
        AutopilotRun r;
        r.quit = engine->quitRequested();
        r.outcome = RunReport::outcome().empty() ? "timeout" : RunReport::outcome();
        r.simSeconds = engine->time();
        if (autopilot) {
            r.zonesParked = autopilot->zonesParked();
            r.phase = bot::Autopilot::phaseName(autopilot->phase());
        }
        return r;
    }

    /// Runs once, on the frame the level clock starts.
    std::function<void(G_manager&)> onLevelStart;
    /// Runs after every frame.
    std::function<void()> onFrame;
    AppOptions options;
    std::unique_ptr<Engine> engine;
    bot::Autopilot* autopilot = nullptr;
};

}  // namespace curbside::test
