#pragma once
// The size of the drawable area in pixels and the screen orientation derived
// from its shape. The window (or, headless, the --window size) sets it.
namespace curbside {

enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4
};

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

    /// What a notch or rounded corner covers of each edge, in pixels; the UI
    /// lays itself out inside the rest. All 0 unless the platform says
    /// otherwise (the browser build, from the page's safe-area insets).
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    static Insets safeArea();
    static void setSafeArea(Insets insets);

    /// The smallest text the UI draws, in pixels (0: no floor). The browser
    /// build keeps text readable on a phone with it.
    static float smallestText();
    static void setSmallestText(float pixels);
};

}  // namespace curbside
