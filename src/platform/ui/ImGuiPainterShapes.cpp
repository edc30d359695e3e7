// The painter's shapes: rounded rectangles and gradients as a few quads the
// flat program rounds per pixel, ellipses, convex and radial fills, images,
// and the soft shadow under panels and buttons.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/ui/ImGuiPainterImpl.h"

namespace curbside {

namespace {

ImU32 mixColour(ImU32 a, ImU32 b, float t) {
    ImU32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        out |= ImU32(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// Shapes the UI draws most (panels, faces, discs) go out as a few big quads
// whose rounded parts the flat program cuts out per pixel: texture
// coordinates from kShapeUv on are the pixel's place in the shape's unit
// circle (offset by kShapeUv), see UiGlBackend. A fan of thin triangles with
// a one-pixel fringe, as a general polygon fill makes, costs a software
// rasteriser several times the shape's own pixels.
constexpr float kShapeUv = 3.0f;
// A shadow's fading band: u runs 0 at the shape's rim to 1 at the end of the
// spread, v marks the band.
constexpr float kShadowUvV = -2.0f;

}  // namespace

void ImGuiPainter::fillRect(const UiPixelRect& r, Color c, float radius) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    const ImU32 col = colour(c);
    roundedRect(r, radius, col, col);
}

void ImGuiPainter::roundedRect(const UiPixelRect& r, float radius, ImU32 top, ImU32 bottom) {
    const float rr = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const float x0 = r.x, y0 = r.y, x1 = r.right(), y1 = r.bottom();
    // The colour runs from top to bottom; alpha is the top's (as a gradient keeps it).
    auto at = [&](float y) { return mixColour(top, bottom, r.h > 0 ? std::clamp((y - y0) / r.h, 0.0f, 1.0f) : 0.0f); };
    const ImVec2 white = dl_->_Data->TexUvWhitePixel;
    if (rr < 0.5f) {
        dl_->PrimReserve(6, 4);
        const auto base = static_cast<ImDrawIdx>(dl_->_VtxCurrentIdx);
        dl_->PrimWriteVtx(v2(x0, y0), white, at(y0));
        dl_->PrimWriteVtx(v2(x1, y0), white, at(y0));
        dl_->PrimWriteVtx(v2(x1, y1), white, at(y1));
        dl_->PrimWriteVtx(v2(x0, y1), white, at(y1));
        for (int i : {0, 1, 2, 0, 2, 3}) dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        return;
    }
    // Three straight bands (the middle one full height) and four corner
    // squares, each a quad; a corner's coordinates put its circle's centre
    // at the shape's inner corner with radius one.
    struct Quad {
        float ax, ay, bx, by;  // corners in pixels
        float cx, cy;          // circle centre (corner quads)
        bool corner;
    };
    const Quad quads[7] = {
        {x0 + rr, y0, x1 - rr, y1, 0, 0, false},
        {x0, y0 + rr, x0 + rr, y1 - rr, 0, 0, false},
        {x1 - rr, y0 + rr, x1, y1 - rr, 0, 0, false},
        {x0, y0, x0 + rr, y0 + rr, x0 + rr, y0 + rr, true},
        {x1 - rr, y0, x1, y0 + rr, x1 - rr, y0 + rr, true},
        {x1 - rr, y1 - rr, x1, y1, x1 - rr, y1 - rr, true},
        {x0, y1 - rr, x0 + rr, y1, x0 + rr, y1 - rr, true},
    };
    dl_->PrimReserve(7 * 6, 7 * 4);
    for (const Quad& q : quads) {
        const auto base = static_cast<ImDrawIdx>(dl_->_VtxCurrentIdx);
        const float xs[4] = {q.ax, q.bx, q.bx, q.ax}, ys[4] = {q.ay, q.ay, q.by, q.by};
        for (int i = 0; i < 4; ++i) {
            const ImVec2 uv = q.corner ? v2(kShapeUv + (xs[i] - q.cx) / rr, kShapeUv + (ys[i] - q.cy) / rr) : white;
            dl_->PrimWriteVtx(v2(xs[i], ys[i]), uv, at(ys[i]));
        }
        for (int i : {0, 1, 2, 0, 2, 3}) dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    }
}

void ImGuiPainter::strokeRect(const UiPixelRect& r, Color c, float radius, float thickness) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0 || thickness <= 0) return;
    const float h = thickness * 0.5f;  // ImGui strokes on the path; keep the line inside the rectangle
    dl_->AddRect(v2(r.x + h, r.y + h), v2(r.right() - h, r.bottom() - h), colour(c), std::max(0.0f, radius - h), 0,
                 thickness);
}

void ImGuiPainter::softShadow(const UiPixelRect& r, float radius, float offset, float alpha, bool opaqueOver) {
    if (alpha <= 0 || r.w <= 0 || r.h <= 0) return;
    // The blur of six stacked, shrinking layers (darkest right under the
    // shape): the dropped shape at the darkness of all six, then one band
    // over which the flat program fades it out per pixel as the layers end
    // (kShadowUvV). A software rasteriser pays for every blended layer and
    // every thin strip over each pixel, and big buttons cover a good part of
    // the screen.
    const int layers = 6;
    const float spread = std::max(2.0f, offset * 1.2f);
    const float layerAlpha = std::clamp(alpha / layers * 1.6f * alpha_.back(), 0.0f, 1.0f);
    const float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    // Under an opaque shape the middle is hidden: the dropped shape shrunk by
    // the drop on every side lies inside the shape itself, so only the band
    // between the two is drawn there.
    const bool hollow = opaqueOver && alpha_.back() >= 0.999f && r.w > 2 * offset && r.h > 2 * offset && offset > 0;
    const int segs = std::clamp(int(std::ceil((rad + spread) * 0.25f)), 3, 12);
    const int perRing = 4 * (segs + 1);
    auto corners = [&](const UiPixelRect& b, float cr, ImVec2 c[4]) {
        c[0] = v2(b.x + cr, b.y + cr);
        c[1] = v2(b.right() - cr, b.y + cr);
        c[2] = v2(b.right() - cr, b.bottom() - cr);
        c[3] = v2(b.x + cr, b.bottom() - cr);
    };
    const UiPixelRect dropped{r.x, r.y + offset, r.w, r.h};
    ImVec2 centres[4], hiddenCentres[4];
    corners(dropped, rad, centres);
    const float hiddenRad = std::max(0.0f, rad - offset);
    corners({r.x + offset, r.y + 2 * offset, r.w - 2 * offset, r.h - 2 * offset}, hiddenRad, hiddenCentres);
    const float startAngle[4] = {kPi, 1.5f * kPi, 0.0f, 0.5f * kPi};  // screen y points down

    const ImU32 dark =
        ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 1.0f - std::pow(1.0f - layerAlpha, float(layers))));
    const ImVec2 white = dl_->_Data->TexUvWhitePixel;
    auto ring = [&](const ImVec2 c[4], float reach, ImVec2 uv, ImU32 col) {
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i <= segs; ++i) {
                const float a = startAngle[q] + 0.5f * kPi * float(i) / float(segs);
                dl_->PrimWriteVtx(v2(c[q].x + std::cos(a) * reach, c[q].y + std::sin(a) * reach), uv, col);
            }
    };
    auto band = [&](unsigned inner, unsigned outer) {
        for (int j = 0; j < perRing; ++j) {
            const int k = (j + 1) % perRing;
            for (unsigned i : {inner + j, inner + k, outer + k, inner + j, outer + k, outer + j})
                dl_->PrimWriteIdx(static_cast<ImDrawIdx>(i));
        }
    };
    // The middle: the hollow band, or three straight quads and a fan in each
    // corner (short triangles; a fan from one point would be long slivers).
    const int middleVtx = hollow ? 2 * perRing : 12 + 4 * (segs + 2);
    const int middleIdx = hollow ? perRing * 6 : 3 * 6 + 4 * segs * 3;
    dl_->PrimReserve(middleIdx + perRing * 6, middleVtx + 2 * perRing);
    const auto base = static_cast<unsigned>(dl_->_VtxCurrentIdx);
    if (hollow) {
        ring(hiddenCentres, hiddenRad, white, dark);
        ring(centres, rad, white, dark);
        band(base, base + perRing);
    } else {
        const float x0 = dropped.x, x1 = dropped.right(), y0 = dropped.y, y1 = dropped.bottom();
        const float rects[3][4] = {
            {x0 + rad, y0, x1 - rad, y1}, {x0, y0 + rad, x0 + rad, y1 - rad}, {x1 - rad, y0 + rad, x1, y1 - rad}};
        unsigned v = base;
        for (const auto& q : rects) {
            dl_->PrimWriteVtx(v2(q[0], q[1]), white, dark);
            dl_->PrimWriteVtx(v2(q[2], q[1]), white, dark);
            dl_->PrimWriteVtx(v2(q[2], q[3]), white, dark);
            dl_->PrimWriteVtx(v2(q[0], q[3]), white, dark);
            for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) dl_->PrimWriteIdx(static_cast<ImDrawIdx>(v + i));
            v += 4;
        }
        for (int q = 0; q < 4; ++q) {
            const unsigned centre = v;
            dl_->PrimWriteVtx(centres[q], white, dark);
            for (int i = 0; i <= segs; ++i) {
                const float a = startAngle[q] + 0.5f * kPi * float(i) / float(segs);
                dl_->PrimWriteVtx(v2(centres[q].x + std::cos(a) * rad, centres[q].y + std::sin(a) * rad), white, dark);
            }
            for (int i = 0; i < segs; ++i)
                for (unsigned k : {centre, centre + 1 + i, centre + 2 + i})
                    dl_->PrimWriteIdx(static_cast<ImDrawIdx>(k));
            v += segs + 2;
        }
    }
    // The fading band, from the dropped shape's rim out to the spread. It is
    // black; its red and green carry the darkness where four and a half and
    // two and a half of the six layers are left, for the flat program.
    auto level = [&](float over) { return 1.0f - std::pow(1.0f - layerAlpha, over); };
    const ImU32 fade = ImGui::ColorConvertFloat4ToU32(ImVec4(level(4.5f), level(2.5f), 0, level(6.0f)));
    const unsigned fadeFrom = base + middleVtx;
    ring(centres, rad, v2(0, kShadowUvV), fade);
    ring(centres, rad + spread, v2(1, kShadowUvV), fade);
    band(fadeFrom, fadeFrom + perRing);
}

void ImGuiPainter::fillGradient(const UiPixelRect& r, Color top, Color bottom, float radius) {
    if (r.w <= 0 || r.h <= 0) return;
    const ImU32 t = colour(top);
    // The top's alpha throughout, as ImGui's gradient shading keeps it.
    roundedRect(r, radius, t, (colour(bottom) & ~IM_COL32_A_MASK) | (t & IM_COL32_A_MASK));
}

void ImGuiPainter::fillEllipse(const UiPixelRect& r, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    // One quad a pixel larger all round, for the smoothed rim.
    const float cx = r.centerX(), cy = r.centerY(), rx = r.w * 0.5f, ry = r.h * 0.5f;
    const float ex = (rx + 1) / rx, ey = (ry + 1) / ry;
    const ImU32 col = colour(c);
    dl_->PrimReserve(6, 4);
    const auto base = static_cast<ImDrawIdx>(dl_->_VtxCurrentIdx);
    const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
        dl_->PrimWriteVtx(v2(cx + sx[i] * (rx + 1), cy + sy[i] * (ry + 1)),
                          v2(kShapeUv + sx[i] * ex, kShapeUv + sy[i] * ey), col);
    for (int i : {0, 1, 2, 0, 2, 3}) dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

void ImGuiPainter::fillConvex(const UiVec2* points, int count, Color c) {
    if (count < 3 || c.a <= 0) return;
    dl_->PathClear();
    for (int i = 0; i < count; ++i) dl_->PathLineTo(v2(points[i].x, points[i].y));
    dl_->PathFillConvex(colour(c));
}

void ImGuiPainter::fillRadial(const UiPixelRect& r, Color c, float startDegrees, float amount, bool clockwise,
                              bool ellipse) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    const float cx = r.centerX(), cy = r.centerY(), hw = r.w * 0.5f, hh = r.h * 0.5f;
    const float sweep = amount * 360.0f * (clockwise ? 1.0f : -1.0f);

    // Angles along the sweep: even steps, plus the rectangle's corners so its edges stay straight.
    std::vector<float> angles;
    const int steps = std::max(4, int(96 * amount));
    for (int i = 0; i <= steps; ++i) angles.push_back(startDegrees + sweep * i / steps);
    if (!ellipse) {
        const float a = std::atan2(hw, hh) * kRad2Deg;
        for (float corner : {a, 180 - a, 180 + a, 360 - a})
            for (float k = -720; k <= 720; k += 360) {
                const float t = (corner + k - startDegrees) / sweep;
                if (t > 0 && t < 1) angles.push_back(corner + k);
            }
        std::sort(angles.begin(), angles.end(), [&](float x, float y) { return clockwise ? x < y : x > y; });
    }
    auto point = [&](float deg) {
        const float s = std::sin(deg * kDeg2Rad), co = std::cos(deg * kDeg2Rad);  // 0 up, clockwise on screen
        if (ellipse) return v2(cx + hw * s, cy - hh * co);
        const float t = std::min(std::fabs(s) > 1e-6f ? hw / std::fabs(s) : FLT_MAX,
                                 std::fabs(co) > 1e-6f ? hh / std::fabs(co) : FLT_MAX);
        return v2(cx + s * t, cy - co * t);
    };
    // A fan of thin triangles; anti-aliased edges between them would show as seams.
    const ImDrawListFlags saved = dl_->Flags;
    dl_->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    const ImU32 col = colour(c);
    const ImVec2 centre = v2(cx, cy);
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        dl_->AddTriangleFilled(centre, point(angles[i]), point(angles[i + 1]), col);
    dl_->Flags = saved;
}

void ImGuiPainter::texture(unsigned glTexture, const UiPixelRect& r, Color tint, float u0, float v0, float u1,
                           float v1) {
    if (!glTexture || r.w <= 0 || r.h <= 0) return;
    dl_->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(glTexture)), v2(r.x, r.y),
                  v2(r.right(), r.bottom()), v2(u0, v0), v2(u1, v1), colour(tint));
}

}  // namespace curbside
