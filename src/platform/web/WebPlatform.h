#pragma once
// The browser's side of the platform layer, built only for WebAssembly (CMake
// leaves this folder out of desktop builds). Each function stands in for what
// the desktop does another way: the browser owns the frame loop, links open in
// a tab, saves live in IndexedDB, and the tilt comes from device motion events.
// The page's half of each is in web/pre.js.
#include <functional>
#include <string>

namespace curbside {
class InputSystem;
}  // namespace curbside

namespace curbside::web {

/// Hands the frame loop to the browser: `frame` runs once per animation frame
/// until it returns false, then `finish` runs once. Never returns; everything
/// on the caller's stack stays alive for the frames to use.
[[noreturn]] void runMainLoop(std::function<bool()> frame, std::function<void()> finish);

/// Feeds device motion (the accelerometer with gravity) and the screen's
/// orientation to `input` from now on; null stops it.
void setDeviceMotionTarget(InputSystem* input);

/// Opens `url` in a new tab; false when the browser refused (pop-up blocker).
bool openUrl(const std::string& url);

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

/// True while the browser has taken the WebGL context away (the page asked
/// to have it back); nothing can be drawn until it returns.
bool glContextLost();

/// The player chose tilt steering: the page says so if this device sends no
/// motion, or the player refused it, and offers the other ways to steer.
void tiltChosen();

/// Offers `url` to the system's share sheet; false where the browser has none
/// (the caller opens the address instead).
bool share(const std::string& title, const std::string& url);

/// Tells the page the run is over (the player quit, or a test's run ended),
/// with the report file written, if one was asked for.
void runEnded(const std::string& reportPath);

}  // namespace curbside::web
