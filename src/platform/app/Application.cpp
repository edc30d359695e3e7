#include "platform/app/Application.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/app/PlatformSystems.h"
#include "platform/app/RunReport.h"
#include "platform/app/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/app/Url.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"

namespace curbside {

namespace {

std::string levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

bool writeReport(const std::string& path, const std::string& outcome, const Engine& engine, double wallSeconds) {
    nlohmann::ordered_json j;
    j["outcome"] = outcome;
    j["scene"] = engine.activeSceneIndex();
    j["level"] = RunReport::level();
    j["sim_seconds"] = engine.time();
    j["wall_seconds"] = wallSeconds;
    j["frames"] = engine.frameCount();
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LogLine& l : Log::lines()) {
        log.push_back(l.text);
        levels.push_back(levelName(l.level));
    }
    j["log"] = log;
    j["log_levels"] = levels;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const auto& [k, v] : Prefs::store().entries()) prefs[k] = v;
    j["prefs"] = prefs;
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "curbside: cannot write report %s\n", path.c_str());
        return false;
    }
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}

void openPrefs(const AppOptions& o) {
    std::optional<std::filesystem::path> dir;
    if (!o.dataDir.empty()) dir = std::filesystem::path(o.dataDir);
    else dir = PrefStore::defaultDataDir();
    if (!dir) {
        // The game still runs; progress just won't outlive this run.
        Log::error("no data folder (set XDG_DATA_HOME or HOME, or pass --data-dir); playing without saving");
        Prefs::setStore(nullptr);
        return;
    }
    Prefs::setStore(std::make_unique<PrefStore>(*dir / PrefStore::fileName));
}

} // namespace

int runApplication(int argc, char** argv, const GameHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "curbside: %s\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    const AppOptions& o = parsed.options;
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("curbside %s\n", CURBSIDE_VERSION);
        return 0;
    }

    auto wallStart = std::chrono::steady_clock::now();
    Random::seed(o.seed);
    RunReport::reset();
    if (o.listControls) Log::setEcho(false);
    openPrefs(o);

    if (!o.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "curbside: cannot start SDL: %s\n", SDL_GetError());
            return 1;
        }
    }
    Screen::setSize(o.windowWidth, o.windowHeight);

    int exitCode = 0;
    {
        Engine engine;
        InputSettings inputSettings;
        if (!o.headless) {
            std::string bindings = InputSystem::defaultBindingsFile();
            if (std::filesystem::exists(bindings)) inputSettings.bindingsFile = bindings;
            std::string mappings = InputSystem::defaultControllerMappingFile();
            if (std::filesystem::exists(mappings)) inputSettings.controllerMappingFile = mappings;
        }
        // A bad script stops the run before any window opens.
        std::unique_ptr<ScriptedInput> script;
        if (!o.inputScript.empty()) {
            ScriptedInput::Parsed parsed = ScriptedInput::load(o.inputScript);
            if (!parsed.error.empty()) {
                std::fprintf(stderr, "curbside: %s\n", parsed.error.c_str());
                return 2;
            }
            script = std::make_unique<ScriptedInput>(std::move(parsed.commands));
        }
        PlatformSystems sys = addPlatformSystems(engine, o, inputSettings);
        RenderSystem* render = sys.render;
        UiSystem* ui = sys.ui;
        if (script) sys.input->setScript(std::move(script));
        ScriptedInput::setClickHandler([ui](const std::string& name) { return ui->clickByName(name); });
        Url::setDryRun(o.headless);

        if (hooks.registerScenes) hooks.registerScenes(engine, o);
        int first = hooks.startScene ? hooks.startScene(engine, o) : 0;
        if (engine.hasScene(first)) {
            engine.loadSceneNow(first);
        } else {
            engine.registerScene(first, {"empty", {}});
            engine.loadSceneNow(first);
        }
        if (hooks.afterStart) hooks.afterStart(engine, o);

        if (o.listControls) {
            for (const UiControlInfo& c : ui->listControls())
                std::printf("%s %s\n", c.name.c_str(), c.label.c_str());
            ScriptedInput::setClickHandler(nullptr);
            return 0;
        }

        std::string outcome;
        auto last = std::chrono::steady_clock::now();
        for (;;) {
            if (engine.quitRequested()) break;
            if (o.maxSeconds > 0 && engine.unscaledTime() + 1e-9 >= o.maxSeconds) {
                outcome = "timeout";
                break;
            }
            float dt = o.frameTime;
            if (!o.headless) {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                if (dt <= 0) dt = 1.0f / 60.0f;
            }
            engine.frame(dt);
        }
        if (!o.screenshot.empty()) {
            // One more frame so the picture is of a finished frame.
            render->requestScreenshot(o.screenshot);
            engine.frame(o.headless ? o.frameTime : 1.0f / 60.0f);
        }
        ScriptedInput::setClickHandler(nullptr);
        if (!RunReport::outcome().empty()) outcome = RunReport::outcome();
        else if (outcome.empty()) outcome = "quit";

        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (!o.report.empty() && !writeReport(o.report, outcome, engine, wall)) exitCode = 1;
    }
    Prefs::store().flush();
    if (!o.headless) SDL_Quit();
    return exitCode;
}

} // namespace curbside
