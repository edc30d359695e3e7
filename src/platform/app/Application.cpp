#include "platform/app/Application.h"

#include <fcntl.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/app/FramePacer.h"
#include "platform/app/LogFile.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/app/PlatformSystems.h"
#include "platform/app/StartupClock.h"
#include "platform/app/Version.h"
#include "platform/host/RunReport.h"
#include "platform/host/Screen.h"
#include "platform/host/UserSettings.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/FontFiles.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/ui/UiSystem.h"
#include "platform/host/Url.h"
#include "platform/nav/NavMesh.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPlatform.h"
#endif

namespace curbside {

namespace {

#ifndef __EMSCRIPTEN__  // a hidden page gets no frames to sleep in
// How long a minimised window sleeps between frames when no event wakes it.
constexpr int kMinimisedWaitMs = 250;
#endif

// Every log line of the run, in order, for the report: the in-memory log keeps
// only the newest lines, so the report reads its own spool instead.
class ReportSpool {
public:
    ReportSpool() : file_(closeOnExecTempFile()) {
        if (!file_) return;
        std::FILE* f = file_;
        sink_ = Log::addSink([f](const LogLine& l) {
            uint8_t level = static_cast<uint8_t>(l.level);
            uint32_t n = static_cast<uint32_t>(l.text.size());
            std::fwrite(&level, 1, 1, f);
            std::fwrite(&n, sizeof n, 1, f);
            std::fwrite(l.text.data(), 1, n, f);
        });
    }
    ~ReportSpool() {
        if (sink_) Log::removeSink(sink_);
        if (file_) std::fclose(file_);
    }
    ReportSpool(const ReportSpool&) = delete;
    ReportSpool& operator=(const ReportSpool&) = delete;

    /// Every line since the spool started; the in-memory lines if it could not be made.
    std::vector<LogLine> lines() const {
        if (!file_) return Log::lines();
        std::vector<LogLine> out;
        std::fflush(file_);
        std::rewind(file_);
        uint8_t level = 0;
        uint32_t n = 0;
        while (std::fread(&level, 1, 1, file_) == 1 && std::fread(&n, sizeof n, 1, file_) == 1) {
            std::string text(n, '\0');
            if (n && std::fread(text.data(), 1, n, file_) != n) break;
            out.push_back({static_cast<LogLevel>(level), std::move(text)});
        }
        std::fseek(file_, 0, SEEK_END);
        return out;
    }

private:
    // Close-on-exec, or a link opener would inherit it.
    static std::FILE* closeOnExecTempFile() {
        std::FILE* f = std::tmpfile();
        if (f) ::fcntl(::fileno(f), F_SETFD, FD_CLOEXEC);
        return f;
    }

    std::FILE* file_ = nullptr;
    int sink_ = 0;
};

// Per network and format: what the simulated ad service was asked and did.
nlohmann::ordered_json adsReport(const Engine& engine) {
    nlohmann::ordered_json ads = nlohmann::ordered_json::object();
    const AdService* service = engine.system<AdService>();
    if (!service) return ads;
    for (int n = 0; n < kAdNetworkCount; ++n) {
        nlohmann::ordered_json net = nlohmann::ordered_json::object();
        for (int f = 0; f < kAdFormatCount; ++f) {
            if (!servesFormat(AdNetwork(n), AdFormat(f))) continue;
            const AdCounts& c = service->counts(AdNetwork(n), AdFormat(f));
            net[adFormatName(AdFormat(f))] = {
                {"requested", c.requested},
                {"loaded", c.loaded},
                {"failed", c.failed},
                {"shown", c.shown},
                {"closed", c.closed},
                {"rewarded", c.rewarded},
                {"capped", c.capped},
                {"suppressed", {{"grace", c.suppressedGrace}, {"pacing", c.suppressedPacing}}}};
        }
        ads[adNetworkName(AdNetwork(n))] = net;
    }
    return ads;
}

bool writeReport(const std::string& path, const std::string& outcome, const Engine& engine, double wallSeconds,
                 std::optional<double> startupMs, const std::vector<LogLine>& lines) {
    nlohmann::ordered_json j;
    j["outcome"] = outcome;
    j["scene"] = engine.activeSceneIndex();
    j["level"] = RunReport::level();
    j["sim_seconds"] = engine.time();
    j["wall_seconds"] = wallSeconds;
    if (startupMs) j["startup_ms"] = *startupMs;
    j["frames"] = engine.frameCount();
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LogLine& l : lines) {
        log.push_back(l.text);
        levels.push_back(Log::levelName(l.level));
    }
    j["log"] = log;
    j["log_levels"] = levels;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const auto& [k, v] : Prefs::store().entries()) prefs[k] = v;
    j["prefs"] = prefs;
    j["ads"] = adsReport(engine);
    for (const RunReport::Section& s : RunReport::sections()) {
        nlohmann::ordered_json obj = nlohmann::ordered_json::object();
        // Not a structured binding: clang 14 cannot capture those in a lambda.
        for (const auto& field : s.fields) std::visit([&](const auto& v) { obj[field.first] = v; }, field.second);
        j[s.name] = obj;
    }
    std::string why;
    if (!writeWholeFile(path, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", why)) {
        Log::error("cannot write report " + path + " (" + why + ")");
        return false;
    }
    return true;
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

// Navigation meshes built once are kept in the user's cache folder (they are
// rebuilt from the level whenever it is absent or stale), so a level does not
// rebuild an identical mesh at every start.
void openNavMeshCache() {
    std::filesystem::path dir;
    if (const char* own = std::getenv("CURBSIDE_CACHE_DIR"); own && *own) dir = own;
    else if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        dir = std::filesystem::path(xdg) / "curbside";
    else if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::path(home).is_absolute())
        dir = std::filesystem::path(home) / ".cache" / "curbside";
    NavMesh::setCacheFolder(dir);
}

// A start-up step that cannot go on: the message is the whole story for the player.
struct StartupFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL quietly falls back to an invisible off-screen window when no display
// answers; a player would see nothing happen. Only a driver asked for by
// name (SDL_VIDEODRIVER) may be one of those.
void startVideo() {
#ifndef __EMSCRIPTEN__  // a page always has its canvas
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY"))
        throw StartupFailure(
            "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "use --headless to run without a window");
    // Without a Wayland compositor only X can answer; asking SDL to try
    // Wayland anyway only adds the client library's own complaint.
    if (!envSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The window class the desktop file names, so launchers match the window to it.
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", "curbside");
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", CURBSIDE_APP_ID);
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        throw StartupFailure(std::string("cannot open the display: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !envSet("SDL_VIDEODRIVER")) {
        SDL_Quit();
        throw StartupFailure("no display answered (SDL found only its " + name +
                             " driver); use --headless to run without a window");
    }
}

// Vsync and quality of the player's settings (CURBSIDE_QUALITY, a tester's switch, still wins).
void applyDisplaySettings(RenderSystem& render, const UserSettings& us) {
    if (!us.vsync) render.setVsync(false);
    if (us.quality != QualityChoice::Auto && !envSet("CURBSIDE_QUALITY"))
        render.setQuality(us.quality == QualityChoice::Low ? RenderQuality::Low : RenderQuality::High);
}

// The bindings and gamepad mappings on this machine; a headless run reads none.
InputSettings inputSettingsFor(const AppOptions& o) {
    InputSettings inputSettings;
    if (!o.headless) {
        std::string bindings = InputSystem::defaultBindingsFile();
        if (std::filesystem::exists(bindings)) inputSettings.bindingsFile = bindings;
        std::string mappings = InputSystem::defaultControllerMappingFile();
        if (std::filesystem::exists(mappings)) inputSettings.controllerMappingFile = mappings;
    }
    return inputSettings;
}

// The --input-script, read whole; false (the reason said) when a line of it cannot be read.
bool loadScript(const AppOptions& o, std::unique_ptr<ScriptedInput>& script) {
    if (o.inputScript.empty()) return true;
    ScriptedInput::Parsed parsed = ScriptedInput::load(o.inputScript);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "curbside: %s\n", parsed.error.c_str());
        return false;
    }
    script = std::make_unique<ScriptedInput>(std::move(parsed.commands));
    return true;
}

// The game's scenes, and the first one loaded (an empty one when the game names none it has).
void startFirstScene(Engine& engine, const GameHooks& hooks, const AppOptions& o) {
    if (hooks.registerScenes) hooks.registerScenes(engine, o);
    int first = hooks.startScene ? hooks.startScene(engine, o) : 0;
    if (engine.hasScene(first)) {
        engine.loadSceneNow(first);
    } else {
        engine.registerScene(first, {"empty", {}});
        engine.loadSceneNow(first);
    }
    if (hooks.afterStart) hooks.afterStart(engine, o);
}

// --list-controls: each clickable control's name and label, a line each.
void listControls(UiSystem* ui) {
    for (const UiControlInfo& c : ui->listControls()) std::printf("%s %s\n", c.name.c_str(), c.label.c_str());
}

// The frames of a run, and what follows the last one.
class RunLoop {
public:
    RunLoop(const AppOptions& o, Engine& engine, RenderSystem* render, UiSystem* ui,
            std::chrono::steady_clock::time_point wallStart, const ReportSpool* spool, bool listAtEnd)
        : o_(o),
          engine_(engine),
          render_(render),
          ui_(ui),
          wallStart_(wallStart),
          spool_(spool),
          listAtEnd_(listAtEnd) {}

    // One frame of the run; false once it is over.
    bool frame() {
        if (engine_.quitRequested()) return false;
        if (o_.maxSeconds > 0 && engine_.unscaledTime() + 1e-9 >= o_.maxSeconds) {
            outcome_ = "timeout";
            return false;
        }
        float dt = o_.frameTime;
        if (!o_.headless) {
#ifndef __EMSCRIPTEN__  // a hidden page gets no frames from the browser anyway
            // Minimised: nothing is drawn, so sleep until something happens; a
            // few frames a second still let timers, the run limit and the
            // restore event come through.
            if (render_->minimised()) SDL_WaitEventTimeout(nullptr, kMinimisedWaitMs);
#endif
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last_).count();
            last_ = now;
            if (dt <= 0) dt = 1.0f / 60.0f;
        }
        engine_.frame(dt);
        if (!startupMs_ && (o_.headless || render_->framesDrawn() > 0))
            startupMs_ = StartupClock::msSinceProcessStart();
#ifndef __EMSCRIPTEN__  // the browser calls each frame at the display's pace
        if (!o_.headless && !render_->minimised())
            std::this_thread::sleep_until(pacer_.frameShown(std::chrono::steady_clock::now(), render_->refreshRate()));
#endif
        return true;
    }

    // After the last frame: the screenshot and the report; the exit code.
    int finish() {
        if (!o_.screenshot.empty()) {
            // One more frame so the picture is of a finished frame.
            render_->requestScreenshot(o_.screenshot);
            engine_.frame(o_.headless ? o_.frameTime : 1.0f / 60.0f);
        }
        // Said in the log where it failed; the run still writes its report.
        const bool screenshotFailed = render_ && render_->screenshotFailed();
        if (listAtEnd_) listControls(ui_);
        if (!RunReport::outcome().empty()) outcome_ = RunReport::outcome();
        else if (outcome_.empty()) outcome_ = "quit";

        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        if (!o_.report.empty() &&
            !writeReport(o_.report, outcome_, engine_, wall, startupMs_, spool_ ? spool_->lines() : Log::lines()))
            return 1;
        return screenshotFailed ? 1 : 0;
    }

private:
    const AppOptions& o_;
    Engine& engine_;
    RenderSystem* render_;
    UiSystem* ui_;
    std::chrono::steady_clock::time_point wallStart_;
    const ReportSpool* spool_;
    bool listAtEnd_;
    std::string outcome_;
    // Process start to the end of the first frame shown (headless: the first frame).
    std::optional<double> startupMs_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
#ifndef __EMSCRIPTEN__
    FramePacer pacer_;
#endif
};

int runGame(const AppOptions& o, const GameHooks& hooks, std::chrono::steady_clock::time_point wallStart,
            const ReportSpool* spool, bool& running) {
    Screen::setSize(o.windowWidth, o.windowHeight);
    Engine engine;
    InputSettings inputSettings = inputSettingsFor(o);
    // A bad script stops the run before any window opens.
    std::unique_ptr<ScriptedInput> script;
    if (!loadScript(o, script)) return 2;
    if (!o.headless && hooks.texts) {
        std::vector<char32_t> glyphs;
        collectCodepoints(hooks.texts(), glyphs);
        ImGuiPainter::useTextGlyphs(std::move(glyphs));
    }
    PlatformSystems sys = addPlatformSystems(engine, o, inputSettings);
    RenderSystem* render = sys.render;
    if (!o.headless) applyDisplaySettings(*render, UserSettings::current());
    UiSystem* ui = sys.ui;
    if (script) sys.input->setScript(std::move(script));
    ScriptedInput::setClickHandler([ui](const std::string& name) { return ui->clickByName(name); });
    struct ClickHandlerReset {
        ~ClickHandlerReset() { ScriptedInput::setClickHandler(nullptr); }
    } clickHandlerReset;
    Url::setDryRun(o.headless);

    startFirstScene(engine, hooks, o);

    // Played first when there is something to play: the controls of where it stopped.
    const bool listAtEnd = o.listControls && (!o.inputScript.empty() || o.maxSeconds > 0);
    if (o.listControls && !listAtEnd) {
        listControls(ui);
        return 0;
    }

    running = true;
    RunLoop loop(o, engine, render, ui, wallStart, spool, listAtEnd);
#ifdef __EMSCRIPTEN__
    // The browser calls the frames; the page hears when the run is over.
    web::runMainLoop([&loop] { return loop.frame(); },
                     [&] {
                         loop.finish();
                         Prefs::store().flush();
                         web::runEnded(o.report);
                     });
#else
    while (loop.frame()) {}
    return loop.finish();
#endif
}

}  // namespace

int runApplication(int argc, char** argv, const GameHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseOptions(args, hooks.limits);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "curbside: %s\ntry 'curbside --help'\n", parsed.error.c_str());
        return 2;
    }
    AppOptions& o = parsed.options;
    if (o.help) {
        std::fputs(usageText(hooks.limits).c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("curbside %s\n", buildVersion());
        return 0;
    }

    if (o.checkLevels) {
        // Only the check's own lines and errors reach the terminal.
        Log::setTerminalLevel(LogLevel::Error);
        if (!hooks.checkLevels) {
            std::fprintf(stderr, "curbside: this program has no level files to check\n");
            return 2;
        }
        try {
            return hooks.checkLevels(o);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "curbside: --check-levels: %s\n", e.what());
            return 1;
        }
    }

    auto wallStart = std::chrono::steady_clock::now();
    // A window opens as the player left it; the command line wins for its run. Headless runs stay
    // repeatable: they read no player settings.
    if (!o.headless) {
        UserSettings::load();
        const UserSettings& us = UserSettings::current();
        if (!o.fullscreen) o.fullscreen = us.fullscreen;
        if (!o.windowGiven && us.windowWidth > 0) {
            o.windowWidth = us.windowWidth;
            o.windowHeight = us.windowHeight;
        }
    }
    Random::seed(o.seed);
    RunReport::reset();
    LogLevel terminal = *Log::parseLevel(o.logLevel);
    // The control list is the output; only errors may join it.
    Log::setTerminalLevel(o.listControls ? std::max(terminal, LogLevel::Error) : terminal);
    std::unique_ptr<ReportSpool> spool;
    if (!o.report.empty()) spool = std::make_unique<ReportSpool>();
    LogFile logFile;
    if (!o.listControls) {
        if (auto dir = LogFile::defaultDir()) logFile.open(*dir, std::min(terminal, LogLevel::Info));
    }

    int exitCode = 0;
    bool sdlStarted = false;
    bool running = false;
    try {
        openPrefs(o);
        openNavMeshCache();
        if (!o.headless) {
            startVideo();
            sdlStarted = true;
        }
        exitCode = runGame(o, hooks, wallStart, spool.get(), running);
    } catch (const std::exception& e) {
        // Systems have unwound in reverse order on the way out; all that is left is to say why.
        Log::error(std::string(running ? "stopped: " : "cannot start: ") + e.what());
        exitCode = 1;
    }
    Prefs::store().flush();
    if (sdlStarted) SDL_Quit();
    return exitCode;
}

}  // namespace curbside
