#pragma once
// What the renderer is asked to open: no window at all (headless) or a window
// of a size, fullscreen or not, on desktop GL or GL ES. The command line's
// AppOptions carries these fields; the renderer needs nothing else of it.

namespace curbside {

struct WindowOptions {
    bool headless = false;
    int windowWidth = 1280;  ///< pixels; headless, the screen size the UI lays out for
    int windowHeight = 720;  ///< pixels
    bool fullscreen = false;
    bool gles = false;  ///< an OpenGL ES 3.0 context instead of desktop GL 3.3
};

}  // namespace curbside
