#pragma once
// What the systems ask of the browser's page, built only for WebAssembly
// (CMake leaves BrowserPage.cpp out of desktop builds): links open in a tab or
// the share sheet, saves are copied to IndexedDB, the canvas is sized, the
// graphics context may be taken away, and the tilt comes from device motion.
// The page's half of each is in web/pre.js. It sits under the systems, as the
// rest of host/ does, so they reach the page without reaching up to the
// browser's back end (platform/web), which sits over them.
#include <functional>
#include <string>

namespace curbside::web {

/// Opens `url` in a new tab; false when the browser refused (pop-up blocker).
bool openUrl(const std::string& url);

/// Offers `url` to the system's share sheet; false where the browser has none
/// (the caller opens the address instead).
bool share(const std::string& title, const std::string& url);

/// Copies the save folder to IndexedDB. Called after every commit; copies
/// asked for while one is under way are folded into one more after it.
void persistSaves();

/// The canvas's size in CSS pixels, (0, 0) before the page has laid it out.
void canvasSize(int& width, int& height);

/// Sizes the canvas's drawing buffer to its CSS size times the device's
/// pixel ratio, at most 2 (sharp text on a phone without drawing three times
/// the pixels), and sets the screen's safe area and smallest text to match.
/// Gives the buffer's size in pixels; call it whenever the page's size may
/// have changed.
void fitCanvasToScreen(int& pixelWidth, int& pixelHeight);

/// Drawing-buffer pixels per CSS pixel: the device's pixel ratio held to 0.5 to 2.
double canvasPixelRatio();

/// True while the browser has taken the WebGL context away (the page asked
/// to have it back); nothing can be drawn until it returns.
bool glContextLost();

/// The player chose tilt steering: the page says so if this device sends no
/// motion, or the player refused it, and offers the other ways to steer.
void tiltChosen();

/// Hands device motion (the accelerometer with gravity) to `feed` from now
/// on, and follows the screen's orientation; an empty `feed` stops both.
void listenToDeviceMotion(std::function<void(float x, float y, float z)> feed);

}  // namespace curbside::web
