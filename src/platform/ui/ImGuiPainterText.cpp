// The painter's text: the baked face and size nearest what is asked, lines
// broken to the box and shrunk to fit it, then shadow, outline and letters.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/host/Screen.h"
#include "platform/ui/ImGuiPainterImpl.h"

namespace curbside {

void ImGuiPainter::noteFit(std::string_view s, bool fits, float shrunk) {
    // Said once per text: a translation (or a small window) that squeezes a label is worth a line in the
    // log, for the translator and for the layout tests, not one every frame.
    if ((fits && shrunk >= kSqueezeNoted) || !misfits_.insert(std::string(s)).second) return;
    if (!fits) Log::warning("text does not fit its box: \"" + std::string(s) + "\"");
    else
        Log::warning("text squeezed to " + std::to_string(int(std::lround(shrunk * 100))) + "% to fit its box: \"" +
                     std::string(s) + "\"");
}

bool ImGuiPainter::fontHasEdges(const ImFont* font) const {
    for (const BakedFont& f : fonts_)
        if (f.font == font) return f.bold;
    return false;
}

ImFont* ImGuiPainter::fontFor(bool bold, float size) const {
    bool haveFace = false;
    for (const BakedFont& f : fonts_) haveFace |= f.bold == bold;
    const BakedFont* larger = nullptr;  // smallest bake at least nearly as big as asked
    const BakedFont* largest = nullptr;
    for (const BakedFont& f : fonts_) {
        if (haveFace && f.bold != bold) continue;
        if (f.size >= size * 0.9f && (!larger || f.size < larger->size)) larger = &f;
        if (!largest || f.size > largest->size) largest = &f;
    }
    const BakedFont* pick = larger ? larger : largest;
    return pick ? pick->font : nullptr;
}

namespace {

struct Line {
    const char* begin;
    const char* end;
    float width;
};

// Breaks text into lines no wider than `maxWidth` (at spaces; a single long
// word stays whole), honouring explicit line breaks.
std::vector<Line> breakLines(ImFont* font, float size, std::string_view s, bool wrap, float maxWidth) {
    std::vector<Line> lines;
    auto width = [&](const char* b, const char* e) { return font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x; };
    const char* p = s.data();
    const char* end = s.data() + s.size();
    while (p <= end) {
        const char* nl = std::find(p, end, '\n');
        if (!wrap) {
            lines.push_back({p, nl, width(p, nl)});
        } else {
            const char* lineStart = p;
            const char* lastFit = nullptr;
            const char* q = p;
            while (q <= nl) {
                const char* wordEnd = std::find(q, nl, ' ');
                if (width(lineStart, wordEnd) <= maxWidth || !lastFit) {
                    lastFit = wordEnd;
                } else {
                    lines.push_back({lineStart, lastFit, width(lineStart, lastFit)});
                    lineStart = q;
                    lastFit = wordEnd;
                }
                if (wordEnd == nl) break;
                q = wordEnd + 1;
            }
            lines.push_back({lineStart, lastFit ? lastFit : nl, width(lineStart, lastFit ? lastFit : nl)});
        }
        if (nl == end) break;
        p = nl + 1;
    }
    return lines;
}

}  // namespace

void ImGuiPainter::outlinePass(ImFont* font, float size, ImVec2 at, float outline, float texels, unsigned col,
                               const char* begin, const char* end) {
    // The glyph quads ImGui lays out for the line, each then grown by the
    // outline on every side, on screen and in the atlas, and moved to the
    // outline's texture coordinates: u - 2 - 2k with k the reach in quarter
    // texels (UiGlBackend).
    const int first = dl_->VtxBuffer.Size;
    dl_->AddText(font, size, at, col, begin, end);
    const float reach = outline * texels;
    const float k = std::round(reach * 4);
    const float du = reach * atlas_->TexUvScale.x, dv = reach * atlas_->TexUvScale.y;
    const float sx[4] = {-1, 1, 1, -1},
                sy[4] = {-1, -1, 1, 1};  // ImGui writes a glyph's corners clockwise from top left
    for (int i = first; i + 4 <= dl_->VtxBuffer.Size; i += 4)
        for (int c = 0; c < 4; ++c) {
            ImDrawVert& v = dl_->VtxBuffer[i + c];
            v.pos.x += sx[c] * outline;
            v.pos.y += sy[c] * outline;
            v.uv.x += sx[c] * du - 2 - 2 * k;
            v.uv.y += sy[c] * dv;
        }
}

void ImGuiPainter::text(std::string_view s, const UiPixelRect& r, const TextStyle& asked) {
    if (s.empty() || asked.size <= 0) return;
    TextStyle st = asked;
    st.size *= textScale_;
    const float smallest = Screen::smallestText();
    float size = std::max(st.size, smallest);
    ImFont* font = fontFor(st.bold, size);
    if (!font) return;
    std::vector<Line> lines;
    bool fits = false;
    for (int attempt = 0; attempt < 12; ++attempt) {
        font = fontFor(st.bold, size);
        lines = breakLines(font, size, s, st.wrap, std::max(1.0f, r.w));
        float widest = 0;
        for (auto& l : lines) widest = std::max(widest, l.width);
        fits = widest <= r.w + 0.5f && lines.size() * size <= r.h + 0.5f;
        if (fits || !st.shrinkToFit || size < 6 || size * 0.9f < smallest) break;
        size *= 0.9f;
    }
    noteFit(s, fits, size / asked.size);  // against the designed size: a larger text step may shrink back
    if (smallestThisFrame_ == 0 || size < smallestThisFrame_) smallestThisFrame_ = size;
    const float lineH = size;
    const float total = lineH * lines.size();
    const int row = int(st.align) / 3, column = int(st.align) % 3;
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - total) * 0.5f : r.bottom() - total;

    const ImU32 main = colour(st.color);
    const ImU32 outline = colour(st.outlineColor);
    // The copies overlap two or more deep along most of the ring, so their
    // outline is about as dark as two layers of its colour.
    Color twice = st.outlineColor;
    twice.a = 1 - (1 - twice.a) * (1 - twice.a);
    const ImU32 outlineOver = colour(twice);
    const ImU32 shadow = colour(st.shadowColor);
    for (const Line& l : lines) {
        const float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - l.width) * 0.5f : r.right() - l.width;
        if (st.shadow > 0) dl_->AddText(font, size, v2(x, y + st.shadow + st.outline * 0.5f), shadow, l.begin, l.end);
        // Texels of the atlas per pixel on screen.
        const float texels = font->FontSize / size;
        if (st.outline > 0 && outlineFromAtlas_ && outlineChannel_ && fontHasEdges(font) &&
            st.outline * texels <= kEdgeReach - 0.5f) {
            outlinePass(font, size, v2(x, y), st.outline, texels, outlineOver, l.begin, l.end);
        } else if (st.outline > 0) {
            // Copies around a ring make the outline; thicker outlines need more of them to stay round.
            const int n = st.outline > 3 ? 16 : 8;
            for (int i = 0; i < n; ++i) {
                const float a = 2 * kPi * i / n;
                dl_->AddText(font, size, v2(x + std::cos(a) * st.outline, y + std::sin(a) * st.outline), outline,
                             l.begin, l.end);
            }
        }
        dl_->AddText(font, size, v2(x, y), main, l.begin, l.end);
        y += lineH;
    }
}

}  // namespace curbside
