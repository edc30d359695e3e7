#pragma once
// Drawing primitives the widgets use, in screen pixels. The UI system hands a
// painter to each widget while it draws; headless there is none.
#include <string_view>

#include "platform/math/Math.h"
#include "platform/ui/UiTypes.h"

namespace curbside {

struct TextStyle {
    float size = 48;  ///< pixels
    Color color = Color::white();
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = true;
    bool wrap = true;
    bool shrinkToFit = true;  ///< smaller font rather than spilling out of the rectangle
    float outline = 0;        ///< pixels; 0 = none
    Color outlineColor = Color::black(0.85f);
    float shadow = 0;  ///< drop distance in pixels; 0 = none
    Color shadowColor = Color::black(0.45f);
};

class UiPainter {
public:
    virtual ~UiPainter() = default;

    /// Pixels per canvas unit of the canvas being drawn.
    virtual float scale() const = 0;
    /// Multiplies the alpha of everything drawn (dimmed disabled controls).
    virtual void pushAlpha(float a) = 0;
    virtual void popAlpha() = 0;
    virtual void pushClip(const UiPixelRect& r) = 0;
    virtual void popClip() = 0;

    virtual void fillRect(const UiPixelRect& r, Color c, float radius = 0) = 0;
    /// Rounded-rectangle outline of `thickness` pixels, drawn inside `r`.
    virtual void strokeRect(const UiPixelRect& r, Color c, float radius, float thickness) = 0;
    /// A soft shadow under a rounded rectangle, dropped by `offset` pixels.
    /// `opaqueOver`: the caller then fills the whole rectangle opaquely, so
    /// the painter may leave out the shadow's middle, which nobody sees.
    virtual void softShadow(const UiPixelRect& r, float radius, float offset, float alpha, bool opaqueOver = false) = 0;
    /// Top-to-bottom gradient.
    virtual void fillGradient(const UiPixelRect& r, Color top, Color bottom, float radius) = 0;
    virtual void fillEllipse(const UiPixelRect& r, Color c) = 0;
    /// A pie of `amount` (0..1) of a full turn starting at `startDegrees`
    /// (0 = up, clockwise positive), clipped to the rectangle's shape.
    virtual void fillRadial(const UiPixelRect& r, Color c, float startDegrees, float amount, bool clockwise,
                            bool ellipse) = 0;
    /// A GL texture, with texture coordinates u0,v0 (top-left) to u1,v1.
    virtual void texture(unsigned glTexture, const UiPixelRect& r, Color tint, float u0, float v0, float u1,
                         float v1) = 0;
    virtual void text(std::string_view s, const UiPixelRect& r, const TextStyle& style) = 0;
    /// A filled convex polygon, points in pixels in either winding. Painters
    /// that cannot draw one leave it out.
    virtual void fillConvex(const UiVec2* points, int count, Color c) { (void)points, (void)count, (void)c; }
};

}  // namespace curbside
