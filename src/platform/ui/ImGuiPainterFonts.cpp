// The UI fonts: which glyphs they hold, baking them at a few sizes (on
// another thread when asked early) and the atlas's channel of distances from
// each glyph's edge that outlined text is drawn from.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/ui/FontFiles.h"
#include "platform/ui/ImGuiPainterImpl.h"

namespace curbside {

namespace {

// Glyphs are baked at a few sizes and scaled from the nearest larger one:
// one huge bake would shimmer when shrunk, one small bake blur when grown.
const float kBakeSizes[] = {24, 48, 96};
// Latin-1 and the two star signs results are shown with are always there; the
// game's texts (its translation among them) add what else they use.
const char32_t kBaseGlyphs[][2] = {{0x0020, 0x00FF}, {0x2605, 0x2606}};

// Characters the game's texts use, handed over before the bake starts.
std::vector<char32_t>& textGlyphs() {
    static std::vector<char32_t> glyphs;
    return glyphs;
}

// ImGui's glyph ranges (pairs, ended by 0) for the base set and `extra`; only the
// basic plane, which is what ImGui is built for here.
std::vector<ImWchar> glyphRanges(std::vector<char32_t> extra) {
    for (auto [first, last] : kBaseGlyphs)
        for (char32_t c = first; c <= last; ++c) extra.push_back(c);
    std::erase_if(extra, [](char32_t c) { return c < 0x20 || c > 0xFFFF; });
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
    std::vector<ImWchar> ranges;
    for (size_t i = 0; i < extra.size();) {
        size_t j = i;
        while (j + 1 < extra.size() && extra[j + 1] == extra[j] + 1) ++j;
        ranges.push_back(ImWchar(extra[i]));
        ranges.push_back(ImWchar(extra[j]));
        i = j + 1;
    }
    ranges.push_back(0);
    return ranges;
}

}  // namespace

namespace {

// Distance from each texel's centre to the nearest edge of its glyph, in
// texels, outside it: 255 on and inside the edge, falling by
// 255 / (kEdgeReach + 0.5) a texel to 0 at kEdgeReach. Worked out round each
// glyph only (the space between glyphs is wider than the reach, so no other
// glyph is ever nearer): two sweeps pass each texel's nearest inked texel on
// to its neighbours (exact to a small fraction of a texel at these reaches),
// and the edge lies (coverage - 0.5) beyond an inked texel's centre.
struct TexelBox {
    int x0, y0, x1, y1;  // half open
};

void edgeDistances(const unsigned char* rgba, int stride, TexelBox b, unsigned char* out) {
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w <= 0 || h <= 0) return;
    auto cover = [&](int x, int y) { return rgba[(size_t(b.y0 + y) * stride + size_t(b.x0 + x)) * 4 + 3] / 255.0f; };
    constexpr int8_t kFar = 127;
    struct Offset {
        int8_t x, y;  // to the nearest inked texel
    };
    std::vector<Offset> near(size_t(w) * size_t(h), Offset{kFar, kFar});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (cover(x, y) >= 0.5f) near[size_t(y) * w + x] = {0, 0};
    auto length2 = [](int x, int y) { return x * x + y * y; };
    auto pull = [&](int x, int y, int dx, int dy) {
        const int qx = x + dx, qy = y + dy;
        if (qx < 0 || qy < 0 || qx >= w || qy >= h) return;
        const Offset q = near[size_t(qy) * w + qx];
        if (q.x == kFar) return;
        Offset& p = near[size_t(y) * w + x];
        const int cx = q.x + dx, cy = q.y + dy;
        if (p.x == kFar || length2(cx, cy) < length2(p.x, p.y)) p = {int8_t(cx), int8_t(cy)};
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pull(x, y, -1, 0), pull(x, y, 0, -1), pull(x, y, -1, -1), pull(x, y, 1, -1);
        for (int x = w - 1; x >= 0; --x) pull(x, y, 1, 0);
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) pull(x, y, 1, 0), pull(x, y, 0, 1), pull(x, y, 1, 1), pull(x, y, -1, 1);
        for (int x = 0; x < w; ++x) pull(x, y, -1, 0);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Offset o = near[size_t(y) * w + x];
            const float a = cover(x, y);
            float d = float(kEdgeReach) + 1;
            if (a >= 0.5f) d = 0;
            else if (o.x != kFar) d = std::sqrt(float(length2(o.x, o.y))) - (cover(x + o.x, y + o.y) - 0.5f);
            if (a > 0 && a < 0.5f) d = std::min(d, 0.5f - a);  // the edge crosses this texel
            out[(size_t(b.y0 + y) * stride + size_t(b.x0 + x)) * 2 + 1] = static_cast<unsigned char>(
                std::lround(255.0f * std::clamp(1.0f - d / (kEdgeReach + 0.5f), 0.0f, 1.0f)));
        }
}

// The atlas as the GL side takes it: coverage, then the distance channel,
// worked out for the fonts given (the bold ones: outlined text is bold but
// for rare cases, which keep the copies; half the glyphs, half the time).
std::vector<unsigned char> coverageOnly(const ImFontAtlas& atlas) {
    const size_t n = size_t(atlas.TexWidth) * size_t(atlas.TexHeight);
    const auto* rgba = reinterpret_cast<const unsigned char*>(atlas.TexPixelsRGBA32);
    std::vector<unsigned char> out(n * 2, 0);
    for (size_t i = 0; i < n; ++i) out[i * 2] = rgba[i * 4 + 3];
    return out;
}

std::vector<unsigned char> coverageAndEdge(const ImFontAtlas& atlas, const std::vector<const ImFont*>& outlined) {
    const int w = atlas.TexWidth, h = atlas.TexHeight;
    const auto* rgba = reinterpret_cast<const unsigned char*>(atlas.TexPixelsRGBA32);
    std::vector<unsigned char> out = coverageOnly(atlas);
    std::vector<TexelBox> boxes;
    for (const ImFont* font : outlined)
        for (const ImFontGlyph& g : font->Glyphs) {
            if (!g.Visible) continue;
            // A texel kEdgeReach + 1 from the ink is 0 whatever its coverage,
            // so the box stops at kEdgeReach: with the packer's padding of
            // 2 * kEdgeReach + 1 no two boxes share a texel, and the threads
            // below never write the same byte.
            const int m = kEdgeReach;
            boxes.push_back({std::max(0, int(std::floor(g.U0 * w)) - m), std::max(0, int(std::floor(g.V0 * h)) - m),
                             std::min(w, int(std::ceil(g.U1 * w)) + m), std::min(h, int(std::ceil(g.V1 * h)) + m)});
        }
    auto work = [&](size_t from, size_t step) {
        for (size_t i = from; i < boxes.size(); i += step) edgeDistances(rgba, w, boxes[i], out.data());
    };
#ifdef __EMSCRIPTEN__
    work(0, 1);
#else
    // A few glyphs each on some threads.
    constexpr size_t kThreads = 4;
    std::vector<std::future<void>> helpers;
    for (size_t t = 1; t < kThreads; ++t) helpers.push_back(std::async(std::launch::async, work, t, kThreads));
    work(0, kThreads);
    for (auto& f : helpers) f.get();
#endif
    return out;
}

}  // namespace

namespace {

// The font file read by us rather than by the atlas: a regular file within
// the size a font can have, through a close-on-exec descriptor.
ImFont* addFontFile(ImFontAtlas& atlas, const std::string& file, float size, const ImFontConfig& cfg,
                    const ImWchar* ranges) {
    constexpr std::size_t kMaxFontFileBytes = 64u << 20;
    FileRead r = readRegularFile(file, kMaxFontFileBytes);
    if (!r || r.bytes.empty()) return nullptr;
    // The atlas frees it (FontDataOwnedByAtlas).
    void* data = IM_ALLOC(r.bytes.size());
    std::memcpy(data, r.bytes.data(), r.bytes.size());
    return atlas.AddFontFromMemoryTTF(data, static_cast<int>(r.bytes.size()), size, &cfg, ranges);
}

// Glyph rasterising and the RGBA copy the GL back end uploads: pure CPU work
// that needs neither a GL nor a UI context.
std::unique_ptr<ImGuiPainter::FontBake> bakeFonts() {
    auto bake = std::make_unique<ImGuiPainter::FontBake>();
    bake->atlas = std::make_unique<ImFontAtlas>();
    bake->atlas->TexGlyphPadding = 2 * kEdgeReach + 1;
    UiFontFiles files = findUiFonts(textGlyphs());
    bake->warnings = std::move(files.warnings);
    bake->ranges = glyphRanges(textGlyphs());
    for (int pass = 0; pass < 2 && !files.regular.empty(); ++pass) {
        const bool bold = pass == 0;
        const std::string& file = bold ? files.bold : files.regular;
        for (float size : kBakeSizes) {
            ImFontConfig cfg;
            cfg.OversampleH = 1;  // scaled anyway; oversampling would only triple the atlas
            cfg.OversampleV = 1;
            cfg.PixelSnapH = false;
            ImFont* f = addFontFile(*bake->atlas, file, size, cfg, bake->ranges.data());
            if (!f) continue;
            // Characters the face lacks come from the fallbacks, merged into the same font.
            for (const std::string& extra : files.fallbacks) {
                ImFontConfig merge = cfg;
                merge.MergeMode = true;
                addFontFile(*bake->atlas, extra, size, merge, bake->ranges.data());
            }
            bake->fonts.push_back({f, size, bold});
        }
    }
    if (bake->fonts.empty()) bake->fonts.push_back({bake->atlas->AddFontDefault(), 13, true});
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    bake->atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    std::vector<const ImFont*> outlined;
    for (const auto& f : bake->fonts)
        if (f.bold) outlined.push_back(f.font);
#ifdef __EMSCRIPTEN__
    bake->coverageAndEdge = coverageAndEdge(*bake->atlas, outlined);
#else
    // Worked out while the first frames are drawn, so start-up does not wait
    // for it; outlines are rings of copies until it is there. The atlas
    // stays where it is, and only the painter's text layout reads it meanwhile.
    bake->coverageAndEdge = coverageOnly(*bake->atlas);
    bake->edges = std::async(std::launch::async,
                             [atlas = bake->atlas.get(), outlined] { return coverageAndEdge(*atlas, outlined); });
#endif
    return bake;
}

std::future<std::unique_ptr<ImGuiPainter::FontBake>> pendingBake;

}  // namespace

void ImGuiPainter::useTextGlyphs(std::vector<char32_t> codepoints) { textGlyphs() = std::move(codepoints); }

void ImGuiPainter::startFontBake() {
#ifndef __EMSCRIPTEN__  // the browser build has no threads: the painter bakes them itself
    if (pendingBake.valid()) return;
    // A start-up that fails exits with the bake still running; the wait runs
    // before the statics the bake reads are torn down (registered before any of them).
    static const int waitAtExit = std::atexit([] {
        if (pendingBake.valid()) pendingBake.wait();
    });
    (void)waitAtExit;
    pendingBake = std::async(std::launch::async, &bakeFonts);
#endif
}

std::unique_ptr<ImGuiPainter::FontBake> takeFontBake() { return pendingBake.valid() ? pendingBake.get() : bakeFonts(); }

}  // namespace curbside
