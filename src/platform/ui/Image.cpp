/*
 * Turns a fill fraction and a shape into painter calls. setFillAmount keeps the fraction within
 * 0..1, and both filledRect and draw rely on that. draw takes one of three routes: a partial
 * radial sweep, an arrow, or the general route, where filledRect supplies the clip for a partial
 * fill. The first two return early, so shadow, texture, gradient and outline belong to the general
 * route alone.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/math/Math.h"
#include "platform/ui/UiPainter.h"

namespace curbside {

void Image::setFillAmount(float f) {
    // std::clamp would hand NaN back unchanged, since its comparisons are all false, so NaN is
    // caught first.
    if (!(f == f)) f = 0;  // NaN would poison every later comparison
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}

UiPixelRect Image::filledRect(const UiPixelRect& r) const {
    const float f = fillAmount_;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        if (fillOrigin == FillOrigin::Right) return {r.right() - r.w * f, r.y, r.w * f, r.h};
        return {r.x, r.y, r.w * f, r.h};
    case FillMethod::Vertical:
        if (fillOrigin == FillOrigin::Top) return {r.x, r.y, r.w, r.h * f};
        // Bottom fills are anchored at the lower edge: y 100, height 200 and fill 0.25 give y 250,
        // height 50. Any origin but Top lands here.
        return {r.x, r.bottom() - r.h * f, r.w, r.h * f};
    case FillMethod::Radial360: return r;
    }
    return r;
}

void Image::draw(UiPainter& p, const UiPixelRect& rect) const {
    if (fillAmount_ <= 0 || color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    const float s = p.scale();
    // 24 units at scale 2 are 48 pixels, but a 60 by 200 rectangle caps the radius at 30.
    const float radius =
        shape == ImageShape::RoundedRect ? std::min(cornerRadius * s, std::min(rect.w, rect.h) * 0.5f) : 0;

    if (fillMethod == FillMethod::Radial360 && fillAmount_ < 1) {
        float start = 0;
        switch (fillOrigin) {
        case FillOrigin::Top: start = 0; break;
        case FillOrigin::Right: start = 90; break;
        case FillOrigin::Bottom: start = 180; break;
        case FillOrigin::Left: start = 270; break;
        }
        p.fillRadial(rect, color, start, fillAmount_, fillClockwise, shape == ImageShape::Ellipse);
        return;
    }

    if (shape == ImageShape::Arrow) {
        // A head and a shaft, each convex, in the unit square (y down), turned about the centre.
        static constexpr UiVec2 kHead[3] = {{0, -0.5f}, {0.45f, 0.02f}, {-0.45f, 0.02f}};
        static constexpr UiVec2 kShaft[4] = {{-0.17f, 0}, {0.17f, 0}, {0.17f, 0.5f}, {-0.17f, 0.5f}};
        const float a = rotation * kDeg2Rad, c = std::cos(a), sn = std::sin(a);
        // Scaling comes before turning, and with y down a positive angle turns clockwise: at 90
        // degrees the tip goes from above the centre to its right.
        auto place = [&](const UiVec2* in, int n, UiVec2* out) {
            for (int i = 0; i < n; ++i) {
                const float x = in[i].x * rect.w, y = in[i].y * rect.h;
                out[i] = {rect.centerX() + x * c - y * sn, rect.centerY() + x * sn + y * c};
            }
        };
        UiVec2 head[3], shaft[4];
        place(kHead, 3, head);
        place(kShaft, 4, shaft);
        p.fillConvex(shaft, 4, color);
        p.fillConvex(head, 3, color);
        return;
    }

    // Linear fills cut the full shape with a clip, so rounded ends stay rounded.
    const bool partial = fillAmount_ < 1;
    if (shadow)
        p.softShadow(rect, shape == ImageShape::Ellipse ? std::min(rect.w, rect.h) * 0.5f : radius, 6 * s,
                     0.35f * color.a);
    // Shadow before, outline after: both lie outside this clip and follow the full rectangle
    // however small the fill.
    if (partial) p.pushClip(filledRect(rect));
    if (texture) {
        p.texture(texture, rect, color, u0, v0, u1, v1);
    } else if (shape == ImageShape::Ellipse) {
        p.fillEllipse(rect, color);
    } else if (gradient) {
        Color top{std::min(1.0f, color.r * 1.15f + 0.08f), std::min(1.0f, color.g * 1.15f + 0.08f),
                  std::min(1.0f, color.b * 1.15f + 0.08f), color.a};
        Color bottom{color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a};
        p.fillGradient(rect, top, bottom, radius);
    } else {
        p.fillRect(rect, color, radius);
    }
    if (partial) p.popClip();
    if (outlineWidth > 0) {
        Color oc = outlineColor;
        oc.a *= color.a;
        p.strokeRect(rect, oc, radius, outlineWidth * s);
    }
}

}  // namespace curbside
