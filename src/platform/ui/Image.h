#pragma once
// A coloured shape or texture that can be partly filled: gauges, bars, fades,
// icons. The fill always applies; at the default 1 the whole image shows.
#include "platform/math/Math.h"
#include "platform/ui/UiWidget.h"

namespace curbside {

/// Arrow: a fat arrow pointing up, turned by the image's `rotation`.
enum class ImageShape { Rect, RoundedRect, Ellipse, Arrow };
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Where the fill starts: Left or Right for horizontal fills, Bottom or Top
/// for vertical ones; for radial fills, the side of the rectangle whose
/// middle the sweep starts from.
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public UiWidget {
public:
    Color color = Color::white();
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 24;  ///< canvas units, RoundedRect only
    float rotation = 0;       ///< degrees clockwise on screen, Arrow only
    /// GL texture name drawn tinted by `color` (0: a plain shape).
    unsigned texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float outlineWidth = 0;  ///< canvas units; 0 = none
    Color outlineColor = Color::black(0.6f);
    bool shadow = false;  ///< soft drop shadow under the shape
    /// Lighter top, darker bottom: a glossy look for bars and panels.
    bool gradient = false;

    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;  ///< radial fills
    /// An image swallows pointers (a panel's background keeps taps off the game).
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    /// Kept within 0..1.
    void setFillAmount(float f);

    /// The filled part of `rect` for a horizontal or vertical fill (the whole
    /// rectangle for radial fills, which are cut by angle instead).
    UiPixelRect filledRect(const UiPixelRect& rect) const;

    void draw(UiPainter& painter, const UiPixelRect& rect) const override;
    bool blocksPointer() const override { return raycastTarget; }

private:
    float fillAmount_ = 1;
};

}  // namespace curbside
