#pragma once
// The browser's back end, built only for WebAssembly (CMake leaves this folder
// out of desktop builds). It sits over the systems, as platform/app does: the
// browser owns the frame loop, the page hears when the run ends, and the page
// calls in (the curbside_* entry points in WebPlatform.cpp) to find controls,
// report focus and resizes, and answer the tilt question. What the systems
// themselves ask of the page is below them, in platform/host/BrowserPage.h.
// The page's half of each is in web/pre.js.
#include <functional>
#include <string>

namespace curbside::web {

/// Hands the frame loop to the browser: `frame` runs once per animation frame
/// until it returns false, then `finish` runs once. Never returns; everything
/// on the caller's stack stays alive for the frames to use.
[[noreturn]] void runMainLoop(std::function<bool()> frame, std::function<void()> finish);

/// Tells the page the run is over (the player quit, or a test's run ended),
/// with the report file written, if one was asked for.
void runEnded(const std::string& reportPath);

}  // namespace curbside::web
