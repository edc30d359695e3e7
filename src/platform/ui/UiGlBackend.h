#pragma once
// The GL side of the window's painter: draws the frame's UI triangles over
// the scene. Most UI pixels are flat colour (panels, button faces, shadows);
// on a CPU rasteriser a texture fetch costs several times a blended flat
// pixel, so triangles that only read the atlas's white texel go through a
// program that does not sample at all. (A third program for the rounded
// parts alone costs more in draws and program changes than it saves.) Needs a current GL 3.3 (or ES 3.0)
// context; throws std::runtime_error when its programs do not build.
#include <cstdint>
#include <vector>

namespace curbside {

/// A stretch of a draw command's indices, drawn with one program.
struct UiDrawRun {
    uint32_t first = 0;  ///< index of the run's first index in the command
    uint32_t count = 0;  ///< indices, a multiple of three
    bool flat = false;   ///< no corner reads the atlas: no sampling needed
};

/// Texture coordinates from here on place a pixel in a shape's rounded part
/// rather than in the atlas (see ImGuiPainter).
constexpr float kUiShapeUvFrom = 1.5f;
/// Second coordinates up to here mark a soft shadow's fading band.
constexpr float kUiShadowUvTo = -1.5f;

/// Cuts `count` indices (whole triangles) into runs in drawing order, so that
/// blending stays exactly as one draw would have it. A triangle is flat when
/// all three of its vertices sit on the white texel `(whiteU, whiteV)`, in a
/// shape or in a shadow's band; anything else (glyphs, images) keeps the
/// texture.
template <class Vertex, class Index>
void splitFlatRuns(const Vertex* vertices, const Index* indices, uint32_t count, float whiteU, float whiteV,
                   std::vector<UiDrawRun>& out) {
    out.clear();
    auto white = [&](Index i) {
        const auto& uv = vertices[i].uv;
        return (uv.x == whiteU && uv.y == whiteV) || uv.x >= kUiShapeUvFrom || uv.y <= kUiShadowUvTo;
    };
    for (uint32_t t = 0; t + 3 <= count; t += 3) {
        const bool flat = white(indices[t]) && white(indices[t + 1]) && white(indices[t + 2]);
        if (!out.empty() && out.back().flat == flat) out.back().count += 3;
        else out.push_back({t, 3, flat});
    }
}

class UiGlBackend {
public:
    UiGlBackend();
    ~UiGlBackend();
    UiGlBackend(const UiGlBackend&) = delete;
    UiGlBackend& operator=(const UiGlBackend&) = delete;

    /// Uploads the glyph atlas, two bytes a texel: coverage, then the
    /// distance beyond the glyph's edge (ImGuiPainter). Top row first;
    /// returns its GL name.
    unsigned uploadAtlas(const unsigned char* coverageAndEdge, int width, int height, float whiteU, float whiteV);
    /// Draws ImGui draw data (`const ImDrawData*`) into the bound framebuffer
    /// of `width` x `height` pixels. Leaves blending on and scissoring off.
    void draw(const void* drawData, int width, int height);

    struct Stats {
        int drawCalls = 0;
        int flatTriangles = 0;
        int texturedTriangles = 0;
    };
    const Stats& lastFrame() const { return stats_; }
    /// The context went first and took the GL objects with it: free nothing.
    void abandon() { textured_ = flat_ = vao_ = vbo_ = ibo_ = atlas_ = 0; }
    /// Off: every triangle samples its texture, as a plain back end would
    /// draw it (a reference to compare the flat path's picture with).
    void setFlatPath(bool on) { flatPath_ = on; }

private:
    unsigned textured_ = 0, flat_ = 0;
    int texturedSampler_ = -1, texturedAtlas_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
    float whiteU_ = -1, whiteV_ = -1;
    bool flatPath_ = true;
    Stats stats_;
    std::vector<UiDrawRun> runs_;
};

}  // namespace curbside
