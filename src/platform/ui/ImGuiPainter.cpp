// The window painter's set-up and frame: the fonts taken from their bake and
// uploaded, the GL back end made (again, when a browser gives a new context),
// each frame's ImGui draw list, and the alpha and clip stacks.
#include "platform/ui/ImGuiPainter.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlResources.h"
#include "platform/ui/ImGuiPainterImpl.h"
#include "platform/ui/UiGlBackend.h"

namespace curbside {

ImGuiPainter::ImGuiPainter(void* glContext) : glContext_(glContext) {
    IMGUI_CHECKVERSION();
    std::unique_ptr<FontBake> bake = takeFontBake();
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

}  // namespace curbside
