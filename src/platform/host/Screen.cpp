/*
 * Keeps the screen's size, safe area, text floor and orientation override as program-wide values
 * that the platform sets and others read. Only orientation() computes anything: it weighs the
 * override against the shape.
 */
#include "platform/host/Screen.h"

namespace curbside {
namespace {
int g_w = 0, g_h = 0;
ScreenOrientation g_override = ScreenOrientation::Unknown;
Screen::Insets g_safe;
float g_smallestText = 0;
}  // namespace

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
void Screen::setSize(int w, int h) {
    g_w = w;
    g_h = h;
}
void Screen::setOrientationOverride(ScreenOrientation o) { g_override = o; }
Screen::Insets Screen::safeArea() { return g_safe; }
void Screen::setSafeArea(Insets insets) { g_safe = insets; }
float Screen::smallestText() { return g_smallestText; }
void Screen::setSmallestText(float pixels) { g_smallestText = pixels; }

// The shape decides between landscape and portrait, and the override only which way up. At 800 by
// 600, LandscapeRight is kept but Portrait gives LandscapeLeft. A square counts as landscape.
ScreenOrientation Screen::orientation() {
    if (g_w <= 0 || g_h <= 0) return ScreenOrientation::Unknown;
    bool landscape = g_w >= g_h;
    if (g_override != ScreenOrientation::Unknown) {
        bool overrideLandscape =
            g_override == ScreenOrientation::LandscapeLeft || g_override == ScreenOrientation::LandscapeRight;
        if (overrideLandscape == landscape) return g_override;
    }
    return landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

}  // namespace curbside
