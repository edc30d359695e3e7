#include "platform/ui/ImGuiPainter.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/host/Screen.h"
#include "platform/render/GlResources.h"
#include "platform/ui/FontFiles.h"
#include "platform/ui/UiGlBackend.h"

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

ImVec2 v2(float x, float y) { return ImVec2(x, y); }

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

// Outlined text is one pass of glyph quads grown by the outline, drawn from
// a second channel of the atlas that holds each texel's distance from the
// glyph's edge (up to kEdgeReach texels), under the letters' own pass:
// three copies of every glyph (shadow, outline, fill) instead of ten. The
// glyphs lie far enough apart that a grown quad reads only its own glyph.
constexpr int kEdgeReach = 6;

}  // namespace

struct ImGuiPainter::FontBake {
    std::unique_ptr<ImFontAtlas> atlas;
    std::vector<BakedFont> fonts;
    std::vector<std::string> warnings;
    std::vector<ImWchar> ranges;  ///< the atlas reads them while it builds
    /// Per texel: coverage, then the distance channel (see edgeDistances),
    /// left at 0 while `edges` works it out.
    std::vector<unsigned char> coverageAndEdge;
    /// The same with the distance channel; none when it is already there.
    std::future<std::vector<unsigned char>> edges;
};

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

ImGuiPainter::ImGuiPainter(void* glContext) : glContext_(glContext) {
    IMGUI_CHECKVERSION();
    std::unique_ptr<FontBake> bake = pendingBake.valid() ? pendingBake.get() : bakeFonts();
    for (const std::string& w : bake->warnings) Log::warning("UI fonts: " + w);
    atlas_ = std::move(bake->atlas);
    const std::vector<unsigned char> coverageAndEdge = std::move(bake->coverageAndEdge);
    edges_ = std::move(bake->edges);
    outlineChannel_ = !edges_.valid();
    fonts_ = std::move(bake->fonts);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ctx_ = ImGui::CreateContext(atlas_.get());
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;

    io.BackendRendererName = "curbside";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    try {
        gl_ = std::make_unique<UiGlBackend>();
        const unsigned tex = gl_->uploadAtlas(coverageAndEdge.data(), atlas_->TexWidth, atlas_->TexHeight,
                                              atlas_->TexUvWhitePixel.x, atlas_->TexUvWhitePixel.y);
        atlas_->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)));
#ifdef __EMSCRIPTEN__
        glContextId_ = GlResources::liveContext();
        uploaded_ = coverageAndEdge;
#endif
    } catch (const std::exception& e) {
        if (edges_.valid()) edges_.wait();  // it reads the atlas
        gl_.reset();
        ImGui::DestroyContext(ctx_);
        ImGui::SetCurrentContext(previous);
        throw std::runtime_error(std::string("UI: the widget renderer failed to start: ") + e.what());
    }
}

ImGuiPainter::~ImGuiPainter() {
    // The distance sweeps read the atlas, which goes before the future would.
    if (edges_.valid()) edges_.wait();
    if (!ctx_) return;
    ImGui::SetCurrentContext(ctx_);
    // When the window went first its GL objects went with it; only free ours
    // while that context is still the current one.
    if (gl_ && SDL_GL_GetCurrentContext() != glContext_) gl_->abandon();
    gl_.reset();
    ImGui::DestroyContext(ctx_);
}

void ImGuiPainter::takeOutlineChannel() {
    const std::vector<unsigned char> data = edges_.get();
    gl_->uploadAtlas(data.data(), atlas_->TexWidth, atlas_->TexHeight, atlas_->TexUvWhitePixel.x,
                     atlas_->TexUvWhitePixel.y);
    outlineChannel_ = true;
#ifdef __EMSCRIPTEN__
    uploaded_ = data;
#endif
}

#ifdef __EMSCRIPTEN__
void ImGuiPainter::remakeGlIfContextChanged() {
    const uint32_t live = GlResources::liveContext();
    if (live == 0 || live == glContextId_) return;
    // The old context's objects went with it: nothing to free.
    gl_->abandon();
    gl_ = std::make_unique<UiGlBackend>();
    const unsigned tex = gl_->uploadAtlas(uploaded_.data(), atlas_->TexWidth, atlas_->TexHeight,
                                          atlas_->TexUvWhitePixel.x, atlas_->TexUvWhitePixel.y);
    atlas_->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)));
    glContextId_ = live;
}
#endif

void ImGuiPainter::waitForOutlineChannel() {
    if (edges_.valid()) takeOutlineChannel();
}

bool ImGuiPainter::beginFrame(int width, int height, float dt) {
    if (width <= 0 || height <= 0) return false;
#ifdef __EMSCRIPTEN__
    remakeGlIfContextChanged();
#endif
    smallestLastFrame_ = smallestThisFrame_;
    smallestThisFrame_ = 0;
    if (edges_.valid() && edges_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) takeOutlineChannel();
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = v2(float(width), float(height));
    io.DisplayFramebufferScale = v2(1, 1);
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    width_ = width;
    height_ = height;
    ImGui::NewFrame();
    dl_ = ImGui::GetBackgroundDrawList();
    // Outlines as flat geometry rather than strips cut from the atlas: a
    // flat pixel is the cheaper one to draw.
    dl_->Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
    alpha_.assign(1, 1.0f);
    return true;
}

void ImGuiPainter::endFrame() {
    ImGui::SetCurrentContext(ctx_);
    ImGui::Render();
    gl_->draw(ImGui::GetDrawData(), width_, height_);
    dl_ = nullptr;
}

unsigned ImGuiPainter::colour(Color c) const {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha_.back(), 0.0f, 1.0f)));
}

void ImGuiPainter::pushAlpha(float a) { alpha_.push_back(alpha_.back() * a); }
void ImGuiPainter::popAlpha() {
    if (alpha_.size() > 1) alpha_.pop_back();
}

void ImGuiPainter::pushClip(const UiPixelRect& r) { dl_->PushClipRect(v2(r.x, r.y), v2(r.right(), r.bottom()), true); }
void ImGuiPainter::popClip() { dl_->PopClipRect(); }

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
