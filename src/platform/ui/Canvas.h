#pragma once
// The root of a user interface: scales a 1920x1080 design to the screen.
#include "platform/core/Component.h"

namespace curbside {

enum class CanvasScaleMode {
    /// The whole reference area stays on screen; the longer side gains room.
    /// A 2400x1080 phone gets a 2400x1080 canvas, a 1280x720 window 1920x1080.
    Expand,
    /// The reference area covers the screen; the shorter side loses room.
    Shrink,
    /// Blends between fitting the width (0) and the height (1).
    MatchWidthOrHeight,
    /// One canvas unit is one pixel.
    ConstantPixelSize,
};

class Canvas : public Component {
public:
    float referenceWidth = 1920;
    float referenceHeight = 1080;
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float matchWidthOrHeight = 0.5f;  ///< with MatchWidthOrHeight only
    /// Canvases draw in increasing order; the higher one takes the pointer first.
    int sortOrder = 0;

    /// Pixels per canvas unit on a screen of this size.
    float scaleFactorFor(int screenWidth, int screenHeight) const;
};

} // namespace curbside
