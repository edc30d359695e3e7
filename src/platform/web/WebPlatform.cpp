#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/stack.h>

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/BrowserPage.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleSettings.h"

// The page's half (web/pre.js) defines Module.curbside.
EM_JS(void, curbside_run_ended, (const char* report), { Module.curbside.runEnded(UTF8ToString(report)); });
EM_JS(void, curbside_first_frame, (), { Module.curbside.firstFrame(); });
// Where the stack pointer must stand once the unwind that hands the loop to the
// browser is over (see runMainLoop); set before any other script can run.
EM_JS(void, curbside_keep_stack_below, (uintptr_t sp), { Promise.resolve().then(function() { stackRestore(sp); }); });

extern "C" void curbside_page_resized();

namespace curbside::web {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> finish;
};
Loop* g_loop = nullptr;  // lives until the page goes away

void tick() {
    // What the desktop's top level does with an exception: say why and stop.
    try {
        const bool more = g_loop->frame();
        static bool first = true;
        if (first) curbside_first_frame();
        first = false;
        // Safe-area insets can change without a resize (a browser bar showing
        // or going): look at them twice a second.
        static double lookedAt = 0;
        if (const double now = emscripten_get_now(); now - lookedAt >= 500) {
            lookedAt = now;
            curbside_page_resized();
        }
        if (more) return;
        emscripten_cancel_main_loop();
        g_loop->finish();
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        Log::error(std::string("stopped: ") + e.what());
        curbside_run_ended("");
    }
}

}  // namespace

void runMainLoop(std::function<bool()> frame, std::function<void()> finish) {
    g_loop = new Loop{std::move(frame), std::move(finish)};
    // Handing over unwinds this call like an exception would, and every frame
    // that catches on the way resets the stack pointer to what it was there,
    // which would let later calls write over our caller's locals. Moving it
    // back below them keeps them whole for as long as the page runs.
    curbside_keep_stack_below(emscripten_stack_get_current());
    emscripten_set_main_loop(tick, 0, 1);
    __builtin_unreachable();
}

void runEnded(const std::string& reportPath) { curbside_run_ended(reportPath.c_str()); }

}  // namespace curbside::web

// The page's view of the buttons on screen, as JSON: what --list-controls
// prints on the desktop, with where each one is in canvas pixels. Pages and
// browser tests use it to find what to tap.
extern "C" EMSCRIPTEN_KEEPALIVE const char* curbside_controls_json() {
    static std::string text;
    nlohmann::json list = nlohmann::json::array();
    if (curbside::Engine::hasCurrent()) {
        if (auto* ui = curbside::Engine::current().system<curbside::UiSystem>()) {
            for (const curbside::UiControlInfo& c : ui->listControls())
                list.push_back({{"name", c.name},
                                {"label", c.label},
                                {"active", c.active},
                                {"interactable", c.interactable},
                                {"x", c.rect.x},
                                {"y", c.rect.y},
                                {"w", c.rect.w},
                                {"h", c.rect.h}});
        }
    }
    text = list.dump();
    return text.c_str();
}

/// The scene on screen (0 the menu, 1 a level), -1 before the first.
extern "C" EMSCRIPTEN_KEEPALIVE int curbside_scene() {
    return curbside::Engine::hasCurrent() ? curbside::Engine::current().activeSceneIndex() : -1;
}

/// Tells the game the page was hidden (another tab or app, the screen off)
/// or turned upright (0), or is back (1): the same as a desktop window losing
/// or regaining the focus, so a level pauses at once, not when it is back.
extern "C" EMSCRIPTEN_KEEPALIVE void curbside_page_focus(int focused) {
    if (curbside::Engine::hasCurrent()) curbside::Engine::current().notifyFocus(focused != 0);
}

/// The page's size or safe area changed: the drawing buffer and the layout follow at once.
extern "C" EMSCRIPTEN_KEEPALIVE void curbside_page_resized() {
    if (!curbside::Engine::hasCurrent()) return;
    if (auto* render = curbside::Engine::current().system<curbside::RenderSystem>()) render->refreshDrawableSize();
}

/// The smallest text of the last frame in CSS pixels (0 before one is drawn), for tests.
extern "C" EMSCRIPTEN_KEEPALIVE double curbside_smallest_text() {
    if (!curbside::Engine::hasCurrent()) return 0;
    auto* ui = curbside::Engine::current().system<curbside::UiSystem>();
    if (!ui || !ui->painter()) return 0;
    return ui->painter()->smallestTextLastFrame() / curbside::web::canvasPixelRatio();
}

/// The page's answer when tilt cannot steer here: 1 the wheel, 0 the buttons.
extern "C" EMSCRIPTEN_KEEPALIVE void curbside_steer_without_tilt(int wheel) {
    curbside::VehicleSettings::steerByAccelerometer = false;
    curbside::VehicleSettings::steerByWheel = wheel != 0;
}
