#pragma once
// Renderer-internal: which GL context is live, and freeing GL objects that a
// mesh or render texture owns when it goes away before the context does.
#include <cstdint>

#include "platform/render/Mesh.h"

namespace curbside {

class GlResources {
public:
    /// Id of the live GL context (0 when there is none, e.g. headless).
    static uint32_t liveContext();
    static void setLiveContext(uint32_t id);
    static uint32_t newContextId();
    /// Deletes a mesh's vertex array and buffers if they belong to the live context.
    static void releaseMesh(GpuHandles& h);
    /// Deletes a render texture's framebuffer, texture and depth buffer likewise.
    static void releaseTarget(GpuHandles& h);
};

}  // namespace curbside
