#pragma once
// The root of a user interface: scales a 1920x1080 design to the screen.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"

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
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    float referenceWidth = 1920;
    float referenceHeight = 1080;
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float matchWidthOrHeight = 0.5f;  ///< with MatchWidthOrHeight only
    /// Canvases draw in increasing order; the higher one takes the pointer first.
    int sortOrder = 0;

    /// Pixels per canvas unit on a screen of this size.
    float scaleFactorFor(int screenWidth, int screenHeight) const;

    /// Every Canvas that exists, in no particular order.
    static const std::vector<Canvas*>& all();

private:
    friend class UiSystem;
    // The fields above as the last layout used them (see UiRect).
    struct Inputs {
        float referenceWidth = 0, referenceHeight = 0;
        CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
        float matchWidthOrHeight = 0;
        int sortOrder = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const { return {referenceWidth, referenceHeight, scaleMode, matchWidthOrHeight, sortOrder}; }
    Inputs laidOutInputs_;
    size_t registryIndex_ = 0;
    static InstanceList<Canvas, &Canvas::registryIndex_>& registry();
};

}  // namespace curbside
