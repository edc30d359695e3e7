#pragma once
// The painter of a real window: widgets' shapes and text become Dear ImGui
// draw lists, drawn by its OpenGL 3 back end over the scene. Construct it with
// the GL context current; only the UI system uses it.
#include <cstdint>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiPainter.h"

struct ImDrawList;
struct ImVec2;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace curbside {

class UiGlBackend;

class ImGuiPainter : public UiPainter {
public:
    /// `glContext` is the current SDL_GLContext. Throws std::runtime_error
    /// when the GL back end cannot start.
    explicit ImGuiPainter(void* glContext);
    /// Starts baking the UI fonts on another thread; the next painter made
    /// takes the result (waiting for it if need be). Call it before opening
    /// the window, so the bake overlaps the driver's start-up; without the
    /// call the painter bakes them itself.
    static void startFontBake();
    /// The characters the game's texts use (its translation among them), so the
    /// bake holds their glyphs, from fallback faces where the main one lacks
    /// them. Call before startFontBake; Latin-1 is always there.
    static void useTextGlyphs(std::vector<char32_t> codepoints);
    ~ImGuiPainter() override;
    ImGuiPainter(const ImGuiPainter&) = delete;
    ImGuiPainter& operator=(const ImGuiPainter&) = delete;

    /// Starts a frame of this many pixels; false when there is nothing to draw on.
    bool beginFrame(int width, int height, float dt);
    /// Hands the frame's draw lists to GL.
    void endFrame();
    void setScale(float s) { scale_ = s; }
    /// The player's text size: every text is asked for this share of its size (and shrinks to fit).
    void setTextScale(float s) { textScale_ = s; }
    /// The GL side, for its counts of the last frame's draws.
    UiGlBackend& gl() { return *gl_; }
    /// Off: text outlines as rings of offset copies of the letters, the way
    /// the one pass from the atlas's distance channel stands in for.
    void setOutlineFromAtlas(bool on) { outlineFromAtlas_ = on; }
    /// The atlas's distance channel is worked out on another thread after
    /// the fonts bake and taken at the first frame after it is done; this
    /// waits for it (tests).
    void waitForOutlineChannel();
    /// The smallest text the last finished frame drew, in pixels (0: none).
    float smallestTextLastFrame() const { return smallestLastFrame_; }

    float scale() const override { return scale_; }
    void pushAlpha(float a) override;
    void popAlpha() override;
    void pushClip(const UiPixelRect& r) override;
    void popClip() override;
    void fillRect(const UiPixelRect& r, Color c, float radius) override;
    void strokeRect(const UiPixelRect& r, Color c, float radius, float thickness) override;
    void softShadow(const UiPixelRect& r, float radius, float offset, float alpha, bool opaqueOver) override;
    void fillGradient(const UiPixelRect& r, Color top, Color bottom, float radius) override;
    void fillEllipse(const UiPixelRect& r, Color c) override;
    void fillConvex(const UiVec2* points, int count, Color c) override;
    void fillRadial(const UiPixelRect& r, Color c, float startDegrees, float amount, bool clockwise,
                    bool ellipse) override;
    void texture(unsigned glTexture, const UiPixelRect& r, Color tint, float u0, float v0, float u1, float v1) override;
    void text(std::string_view s, const UiPixelRect& r, const TextStyle& style) override;

private:
    unsigned colour(Color c) const;
    ImFont* fontFor(bool bold, float size) const;
    void takeOutlineChannel();
    /// Whether the atlas holds the edge distances of this font's glyphs.
    bool fontHasEdges(const ImFont* font) const;
    /// One pass of a text line's glyphs grown by `outline` pixels, read from
    /// the atlas's edge-distance channel.
    void outlinePass(ImFont* font, float size, ImVec2 at, float outline, float texels, unsigned col, const char* begin,
                     const char* end);
    /// A rounded rectangle shaded from `top` to `bottom` (packed colours).
    void roundedRect(const UiPixelRect& r, float radius, unsigned top, unsigned bottom);
    /// Logs, once per text, one that does not fit its box or fits only shrunk below kSqueezeNoted of the
    /// size its screen was designed with.
    void noteFit(std::string_view s, bool fits, float shrunk);
    /// Below this share of its asked size a shrunk text reads as a squeezed label.
    static constexpr float kSqueezeNoted = 0.6f;
    std::set<std::string, std::less<>> misfits_;

    ImGuiContext* ctx_ = nullptr;
    void* glContext_ = nullptr;
    ImDrawList* dl_ = nullptr;
    std::unique_ptr<UiGlBackend> gl_;
    int width_ = 0, height_ = 0;
    float scale_ = 1;
    float textScale_ = 1;
    bool outlineFromAtlas_ = true;
    bool outlineChannel_ = false;  // the atlas holds the distance channel
    std::future<std::vector<unsigned char>> edges_;
    std::vector<float> alpha_{1.0f};
    struct BakedFont {
        ImFont* font;
        float size;
        bool bold;
    };
    std::vector<BakedFont> fonts_;
    /// The glyphs, shared with the context (which does not own them).
    std::unique_ptr<ImFontAtlas> atlas_;
    float smallestThisFrame_ = 0, smallestLastFrame_ = 0;
#ifdef __EMSCRIPTEN__
    // A browser may take the GL context away and give a new one back: the
    // back end is made again then, with the atlas as last uploaded.
    void remakeGlIfContextChanged();
    uint32_t glContextId_ = 0;
    std::vector<unsigned char> uploaded_;
#endif

public:
    /// A finished bake: the atlas, its fonts, and the fonts that were missing.
    struct FontBake;
};

}  // namespace curbside
