/*
 * Joins the game to the web page it runs in. Calls go out through the EM_JS functions, whose
 * bodies run as JavaScript against Module.curbside, so the page must have defined that object
 * before they are used. Device motion and orientation come back through Emscripten callbacks,
 * motion to one stored feed and orientation to Screen. Canvas sizing measures the laid-out
 * element, then gives the drawing buffer and Screen figures in the same pixels.
 */
#include "platform/host/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/host/Screen.h"

// The page's half (web/pre.js) defines Module.curbside.
EM_JS(int, curbside_open_url, (const char* url), { return Module.curbside.openUrl(UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, curbside_persist_saves, (), { Module.curbside.persistSaves(); });
EM_JS(int, curbside_gl_lost, (), { return Module.curbside.glLost ? 1 : 0; });
EM_JS(void, curbside_tilt_chosen, (), { Module.curbside.tiltChosen(); });
EM_JS(int, curbside_share, (const char* title, const char* url),
      { return Module.curbside.share(UTF8ToString(title), UTF8ToString(url)) ? 1 : 0; });
// A ratio that is missing or 0 counts as 1, so the clamp in canvasPixelRatio() gets a usable
// number.
EM_JS(double, curbside_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// The page's safe-area insets in CSS pixels: left, top, right, bottom.
EM_JS(void, curbside_safe_area, (float* out), {
    var a = Module.curbside.safeArea();
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = a[i];
});

namespace curbside::web {

namespace {

// The one feed lives in a function-local static because onMotion is a plain C callback registered
// with no user data; setting a new feed replaces the old one.
std::function<void(float, float, float)>& motionFeed() {
    static std::function<void(float, float, float)> feed;
    return feed;
}

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
    // The same axes and units as a phone's accelerometer: m/s^2 away from the
    // ground, x right and y up in portrait.
    if (motionFeed())
        motionFeed()(static_cast<float>(e->accelerationIncludingGravityX),
                     static_cast<float>(e->accelerationIncludingGravityY),
                     static_cast<float>(e->accelerationIncludingGravityZ));
    // EM_FALSE tells Emscripten the event was not consumed, so the browser's default handling goes
    // on.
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

bool openUrl(const std::string& url) { return curbside_open_url(url.c_str()) != 0; }

bool share(const std::string& title, const std::string& url) { return curbside_share(title.c_str(), url.c_str()) != 0; }

void persistSaves() { curbside_persist_saves(); }

void canvasSize(int& width, int& height) {
    double w = 0, h = 0;
    // A failed measurement gives 0 by 0, the same answer as a canvas not yet laid out.
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) w = h = 0;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

double canvasPixelRatio() { return std::clamp(curbside_pixel_ratio(), 0.5, 2.0); }

void fitCanvasToScreen(int& pixelWidth, int& pixelHeight) {
    // Zeroed first, so the early return leaves the caller 0 by 0, with the buffer and Screen's
    // values as they were.
    pixelWidth = pixelHeight = 0;
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0 || cssH <= 0)
        return;
    const double ratio = canvasPixelRatio();
    // Rounded to the nearest pixel and never below 1. A 390 by 844 canvas on a device of ratio 3
    // is held to ratio 2 and gets a 780 by 1688 buffer.
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    // Setting a canvas's size clears it even when the size is the same, so it is set only on a
    // real change; that makes calling this often cheap.
    if (cw != w || ch != h) emscripten_set_canvas_element_size("#canvas", w, h);
    pixelWidth = w;
    pixelHeight = h;
    float css[4] = {0, 0, 0, 0};
    curbside_safe_area(css);
    // The insets arrive in CSS pixels while Screen works in buffer pixels, so they take the same
    // clamped ratio: at 2, a top inset of 47 becomes 94.
    const float r = static_cast<float>(ratio);
    Screen::setSafeArea({css[0] * r, css[1] * r, css[2] * r, css[3] * r});
    // 12 CSS pixels: the smallest text a phone held at arm's length still reads.
    Screen::setSmallestText(12 * r);
}

bool glContextLost() { return curbside_gl_lost() != 0; }

void tiltChosen() { curbside_tilt_chosen(); }

void listenToDeviceMotion(std::function<void(float x, float y, float z)> feed) {
    if (!feed) {
        // A null callback unregisters the earlier one; both go before the feed is emptied.
        emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
        emscripten_set_orientationchange_callback(nullptr, EM_FALSE, nullptr);
        motionFeed() = nullptr;
        return;
    }
    // Stored before the callback is registered, so the first motion event already finds it.
    motionFeed() = std::move(feed);
    if (emscripten_set_devicemotion_callback(nullptr, EM_FALSE, onMotion) != EMSCRIPTEN_RESULT_SUCCESS)
        Log::info("no device motion in this browser: tilting steers by the keys only");
    // The change callback reports only later turns, so the present orientation is asked for once
    // here.
    EmscriptenOrientationChangeEvent now;
    if (emscripten_get_orientation_status(&now) == EMSCRIPTEN_RESULT_SUCCESS)
        Screen::setOrientationOverride(fromIndex(now.orientationIndex));
    emscripten_set_orientationchange_callback(nullptr, EM_FALSE, onOrientation);
}

}  // namespace curbside::web
