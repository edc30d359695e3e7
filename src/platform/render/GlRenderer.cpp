// The renderer's set-up and its frame: the view's size and target, the
// cameras drawn in turn, and the view copied or scaled to the window.
#include "platform/render/GlRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlResources.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

namespace curbside {

GlRenderer::GlRenderer(const RenderSettings& initial) {
    contextId_ = GlResources::newContextId();
    GlResources::setLiveContext(contextId_);
    // What a frame without sun shadows never uses (the shadow map, the depth
    // program, the shadow code of the lit shader) is made when shadows are
    // first drawn: at Low that is never, and on a software rasteriser every
    // shader is compiled again to machine code at its first draw.
    buildLitProgram(initial.sunShadows, initial.softShadows);
    buildSkyProgram();
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    check("creating the renderer's buffers");
    if (initial.sunShadows) ensureShadowMap(initial.shadowMapSize);
    check("renderer set-up");
}

GlRenderer::~GlRenderer() {
    // Meshes may outlive the context; theirs go with it, so stop them freeing later.
    glDeleteProgram(litProgram_);
    // GL ignores the name 0 in these calls, so what is made on demand needs no test for whether it
    // was ever made.
    glDeleteProgram(depthProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(upscaleProgram_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    releaseSceneTarget();
    GlResources::setLiveContext(0);
}

void GlRenderer::drawScene(int sw, int sh, const RenderSettings& settings, RenderStats& stats) {
    stats = RenderStats{};
    ++frameIndex_;
    if (settings.sunShadows != litShadows_ || (settings.sunShadows && settings.softShadows != litSoft_))
        buildLitProgram(settings.sunShadows, settings.softShadows);
    viewW_ = sw;
    viewH_ = sh;
    if (sw > 0 && sh > 0) {
        const float scale = std::clamp(settings.renderScale, 0.25f, 1.0f);
        if (scale < 1.0f) {
            viewW_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(sw) * scale)));
            viewH_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(sh) * scale)));
        }
        ensureSceneTarget(viewW_, viewH_, sw, sh, settings.msaaSamples);
        // Without a target to draw into, the view is drawn at the window's size.
        if (!sceneFbo_) viewW_ = sw, viewH_ = sh;
    }
    list_.gather();
    std::vector<Camera*> cams;
    for (Camera* c : Camera::all())
        if (c->isActiveAndEnabled() && c->gameObject().scene() && c->gameObject().scene()->live()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    bool screenDrawn = false;
    const int interval = std::max(settings.textureCameraInterval, 1);
    for (Camera* c : cams) {
        if (RenderTexture* t = c->targetTexture.get()) {
            // A texture drawn lately enough is kept; its readers map through
            // the view it was drawn with, so it stays in register.
            const GpuHandles& g = t->gpu();
            bool current =
                g.context == contextId_ && g.width == t->width() && g.height == t->height() && t->renderCount() > 0;
            if (current && interval > 1 && frameIndex_ % static_cast<uint64_t>(interval) != 0) continue;
        }
        drawCamera(*c, sw, sh, settings, stats);
        screenDrawn |= c->targetTexture == nullptr;
    }
    if (screenDrawn && sceneTexture_) {
        upscaleView(sw, sh);
    } else if (screenDrawn && sceneFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, viewW_, viewH_, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (!screenDrawn) {
        // No camera on screen: show the horizon colour rather than stale pixels.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, sw, sh);
        glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    list_.clear();
}

void GlRenderer::upscaleView(int sw, int sh) {
    if (!upscaleProgram_) buildUpscaleProgram();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, sw, sh);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(upscaleProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

// Sets the state for flat, alpha-blended drawing over the finished frame; called before drawScene,
// its overlays would be painted over. Program and vertex array are left at 0, so overlay code has
// to bind its own. The depth mask stays off until shadowPass or drawCamera turns it on again
// before clearing.
void GlRenderer::beginOverlays(int sw, int sh) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, sw, sh);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindVertexArray(0);
}

}  // namespace curbside
