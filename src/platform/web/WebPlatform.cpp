#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/stack.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/Screen.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

// The page's half (web/pre.js) defines Module.curbside.
EM_JS(int, curbside_open_url, (const char* url), { return Module.curbside.openUrl(UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, curbside_persist_saves, (), { Module.curbside.persistSaves(); });
EM_JS(void, curbside_run_ended, (const char* report), { Module.curbside.runEnded(UTF8ToString(report)); });
EM_JS(int, curbside_gl_lost, (), { return Module.curbside.glLost ? 1 : 0; });
EM_JS(void, curbside_tilt_chosen, (), { Module.curbside.tiltChosen(); });
EM_JS(int, curbside_share, (const char* title, const char* url),
      { return Module.curbside.share(UTF8ToString(title), UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, curbside_first_frame, (), { Module.curbside.firstFrame(); });
EM_JS(double, curbside_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// The page's safe-area insets in CSS pixels: left, top, right, bottom.
EM_JS(void, curbside_safe_area, (float* out), {
    var a = Module.curbside.safeArea();
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = a[i];
});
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

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void* target) {
    // The same axes and units as a phone's accelerometer: m/s^2 away from the
    // ground, x right and y up in portrait.
    static_cast<InputSystem*>(target)->feedAccelerometer(static_cast<float>(e->accelerationIncludingGravityX),
                                                         static_cast<float>(e->accelerationIncludingGravityY),
                                                         static_cast<float>(e->accelerationIncludingGravityZ));
    return EM_FALSE;
}

// By the orientation's name rather than its angle: desktop browsers give no
// angle, and "landscape-primary" is the way a phone is turned to play.
ScreenOrientation fromIndex(int index) {
    switch (index) {
    case EMSCRIPTEN_ORIENTATION_PORTRAIT_PRIMARY: return ScreenOrientation::Portrait;
    case EMSCRIPTEN_ORIENTATION_PORTRAIT_SECONDARY: return ScreenOrientation::PortraitUpsideDown;
    case EMSCRIPTEN_ORIENTATION_LANDSCAPE_PRIMARY: return ScreenOrientation::LandscapeLeft;
    case EMSCRIPTEN_ORIENTATION_LANDSCAPE_SECONDARY: return ScreenOrientation::LandscapeRight;
    default: return ScreenOrientation::Unknown;
    }
}

EM_BOOL onOrientation(int, const EmscriptenOrientationChangeEvent* e, void*) {
    Screen::setOrientationOverride(fromIndex(e->orientationIndex));
    return EM_FALSE;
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

void setDeviceMotionTarget(InputSystem* input) {
    if (!input) {
        emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
        emscripten_set_orientationchange_callback(nullptr, EM_FALSE, nullptr);
        return;
    }
    if (emscripten_set_devicemotion_callback(input, EM_FALSE, onMotion) != EMSCRIPTEN_RESULT_SUCCESS)
        Log::info("no device motion in this browser: tilting steers by the keys only");
    EmscriptenOrientationChangeEvent now;
    if (emscripten_get_orientation_status(&now) == EMSCRIPTEN_RESULT_SUCCESS)
        Screen::setOrientationOverride(fromIndex(now.orientationIndex));
    emscripten_set_orientationchange_callback(nullptr, EM_FALSE, onOrientation);
}

bool openUrl(const std::string& url) { return curbside_open_url(url.c_str()) != 0; }

void persistSaves() { curbside_persist_saves(); }

void canvasSize(int& width, int& height) {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) w = h = 0;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

void fitCanvasToScreen(int& pixelWidth, int& pixelHeight) {
    pixelWidth = pixelHeight = 0;
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0 || cssH <= 0)
        return;
    const double ratio = std::clamp(curbside_pixel_ratio(), 0.5, 2.0);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size("#canvas", w, h);
    pixelWidth = w;
    pixelHeight = h;
    float css[4] = {0, 0, 0, 0};
    curbside_safe_area(css);
    const float r = static_cast<float>(ratio);
    Screen::setSafeArea({css[0] * r, css[1] * r, css[2] * r, css[3] * r});
    // 12 CSS pixels: the smallest text a phone held at arm's length still reads.
    Screen::setSmallestText(12 * r);
}

bool glContextLost() { return curbside_gl_lost() != 0; }

void tiltChosen() { curbside_tilt_chosen(); }

bool share(const std::string& title, const std::string& url) { return curbside_share(title.c_str(), url.c_str()) != 0; }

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
    return ui->painter()->smallestTextLastFrame() / std::clamp(curbside_pixel_ratio(), 0.5, 2.0);
}

/// The page's answer when tilt cannot steer here: 1 the wheel, 0 the buttons.
extern "C" EMSCRIPTEN_KEEPALIVE void curbside_steer_without_tilt(int wheel) {
    curbside::VehicleSettings::steerByAccelerometer = false;
    curbside::VehicleSettings::steerByWheel = wheel != 0;
}
