#pragma once
// A colour + depth target a camera can render into (the minimap's view).
#include "platform/render/Mesh.h"

namespace curbside {

class RenderTexture {
public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// The GL texture name of the colour buffer, 0 until the renderer created it.
    unsigned glTexture() const { return gpu_.context ? gpu_.b : 0; }
    /// Frames this texture has been rendered into.
    int64_t renderCount() const { return renderCount_; }

    /// View-projection of the camera when it last drew into this texture:
    /// the texture may be a frame or two old, and readers map through this.
    const Mat4& viewProjection() const { return viewProj_; }

    GpuHandles& gpu() const { return gpu_; }
    void markRendered(const Mat4& viewProj) {
        viewProj_ = viewProj;
        ++renderCount_;
    }

private:
    int width_, height_;
    int64_t renderCount_ = 0;
    Mat4 viewProj_;
    mutable GpuHandles gpu_;  // a: framebuffer, b: colour texture, c: depth renderbuffer
};

}  // namespace curbside
