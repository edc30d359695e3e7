/*
 * Hands out context ids and frees the GL objects of meshes and render textures only while the
 * context that made them is live; otherwise the handles are just reset, since the same numbers
 * could name another context's objects.
 */
#include "platform/render/GlResources.h"

#include "platform/render/Gl.h"

namespace curbside {

namespace {
uint32_t g_live = 0;
uint32_t g_next = 0;
}  // namespace

uint32_t GlResources::liveContext() { return g_live; }
void GlResources::setLiveContext(uint32_t id) { g_live = id; }
// Counts from 1, leaving 0 to mean no context.
uint32_t GlResources::newContextId() { return ++g_next; }

void GlResources::releaseMesh(GpuHandles& h) {
    if (h.context != 0 && h.context == g_live) {
        GLuint vao = h.a, buffers[2] = {h.b, h.c};
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(2, buffers);
    }
    h = GpuHandles{};
}

void GlResources::releaseTarget(GpuHandles& h) {
    if (h.context != 0 && h.context == g_live) {
        GLuint fbo = h.a, tex = h.b, rb = h.c;
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        glDeleteRenderbuffers(1, &rb);
    }
    h = GpuHandles{};
}

}  // namespace curbside
