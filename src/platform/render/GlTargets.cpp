// What the renderer draws into besides the window: the scene target the
// on-screen cameras share, the sun's shadow map, and cameras' texture targets.
#include "platform/render/GlRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/render/GlResources.h"
#include "platform/render/RenderTexture.h"

namespace curbside {

namespace {

/// The bound 2D texture filters linearly and does not wrap.
void linearClampToEdge() {
    // The default minifying filter reads mipmaps, and these textures get level 0 alone, so without
    // this line they would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default wrap is repeat, which under linear filtering would blend texels from the
    // opposite edge into the border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Draws at w x h for display at sw x sh. Differing sizes give a single-sampled texture, equal
// sizes with two or more samples a multisampled renderbuffer, and anything else leaves sceneFbo_
// at 0. For example, 1280x720 shown at 1920x1080 with 4 samples drops to 0 samples and gets the
// texture.
void GlRenderer::ensureSceneTarget(int w, int h, int sw, int sh, int samples) {
    const bool scaled = w != sw || h != sh;
    // A multisampled buffer cannot be scaled while it is resolved; a smaller
    // view is only drawn where pixels are dear, so it goes without.
    if (scaled) samples = 0;
    if (samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(samples, static_cast<int>(most));
    }
    if (samples <= 1 && !scaled) {
        releaseSceneTarget();
        return;
    }
    samples = std::max(samples, 0);
    // Compares the count after capping: a request for 16 where the driver allows 8 is stored as 8
    // and matches on the next call instead of rebuilding. The count also tells the two kinds
    // apart, 0 for the texture and 2 or more for the renderbuffer.
    if (sceneFbo_ && sceneW_ == w && sceneH_ == h && sceneSamples_ == samples) return;
    releaseSceneTarget();
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneDepth_);
    if (scaled) {
        // Read back through a texture by the upscale pass.
        glGenTextures(1, &sceneTexture_);
        glBindTexture(GL_TEXTURE_2D, sceneTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        linearClampToEdge();
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glGenRenderbuffers(1, &sceneColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    // Depth must have the same sample count as the colour attachment or the framebuffer is
    // incomplete; 0 gives plain storage, which goes with the texture.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    if (sceneTexture_) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Multisampling and scaling are niceties: draw straight to the window instead.
        releaseSceneTarget();
        // One glGetError call clears one flag, hence the loop. The stored size stays 0 after the
        // release, so a later call tries again.
        while (glGetError() != GL_NO_ERROR) {}
        return;
    }
    // Recorded after the completeness check, so a failed target is not mistaken for a match.
    sceneW_ = w;
    sceneH_ = h;
    sceneSamples_ = samples;
}

void GlRenderer::releaseSceneTarget() {
    if (!sceneFbo_) return;
    glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneTexture_) glDeleteTextures(1, &sceneTexture_);
    // Needs no test of its own: depth is generated together with sceneFbo_, whereas colour is
    // either the renderbuffer or the texture.
    glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneTexture_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = sceneSamples_ = 0;
}

void GlRenderer::ensureShadowMap(int size) {
    if (!depthProgram_) buildDepthProgram();
    // Clamping comes before the comparison, so requests for 100 and 256 both mean 256 and the
    // second changes nothing.
    size = std::clamp(size, 256, 8192);
    if (size == shadowSize_) return;
    // The names survive a resize; glTexImage2D below replaces the storage behind them.
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    linearClampToEdge();
    // Lets a shader's shadow sampler return the result of the comparison instead of the depth: 1
    // where the reference is less than or equal to the stored value.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; this state
    // belongs to the bound framebuffer object, not to the window.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("shadow map framebuffer incomplete (status " + std::to_string(status) + ")");
    shadowSize_ = size;
}

void GlRenderer::ensureTarget(RenderTexture& tex) {
    GpuHandles& g = tex.gpu();
    if (g.context == contextId_ && g.width == tex.width() && g.height == tex.height()) return;
    // Names made in another context mean nothing here and could match unrelated objects, so they
    // are forgotten without being deleted.
    if (g.context == contextId_) GlResources::releaseTarget(g);
    g = GpuHandles{};
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    linearClampToEdge();
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, tex.width(), tex.height());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("render texture framebuffer incomplete (status " + std::to_string(status) + ")");
    // Slot a holds the framebuffer, b the colour texture and c the depth renderbuffer. Size and
    // context are what the early return above compares.
    g.a = fbo;
    g.b = color;
    g.c = depth;
    g.width = tex.width();
    g.height = tex.height();
    g.context = contextId_;
}

}  // namespace curbside
