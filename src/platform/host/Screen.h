#pragma once
// The size of the drawable area in pixels and the screen orientation derived
// from its shape. The window (or, headless, the --window size) sets it.
namespace curbside {

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen {
public:
    static int width();
    static int height();
    /// Sets the size; behaviours hear of a change through the UI's layout notifications.
    static void setSize(int w, int h);
    /// Landscape left when wider than tall, portrait otherwise, unknown before a size is known.
    static ScreenOrientation orientation();
    /// A sensor may say which way up the device is held; desktop never does.
    static void setOrientationOverride(ScreenOrientation o);
};

} // namespace curbside
