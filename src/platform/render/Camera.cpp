/*
 * Keeps a registry of the existing cameras and computes their matrices and projected points.
 * Constructor and destructor maintain the registry, which main() scans for the screen's camera. A
 * world point goes through view and projection to clip space, then to viewport fractions, then to
 * pixels of the texture or screen.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/Screen.h"

namespace curbside {

namespace {
std::vector<Camera*>& registry() {
    static std::vector<Camera*> list;
    return list;
}
bool drawable(const Camera* c) {
    return c->isActiveAndEnabled() && c->gameObject().scene() && c->gameObject().scene()->live();
}
}  // namespace

Camera::Camera() { registry().push_back(this); }
Camera::~Camera() { std::erase(registry(), this); }

const std::vector<Camera*>& Camera::all() { return registry(); }

float Camera::aspect() const {
    if (targetTexture && targetTexture->height() > 0)
        return static_cast<float>(targetTexture->width()) / static_cast<float>(targetTexture->height());
    if (Screen::width() > 0 && Screen::height() > 0)
        return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    return 16.0f / 9.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    return Mat4::view(t.position(), t.rotation());
}

Mat4 Camera::projectionMatrix(float a) const {
    // Limits only the values used, not the fields: near stays above zero and far beyond near, so
    // the depth range cannot collapse.
    float n = std::max(nearClip, 1e-3f);
    float f = std::max(farClip, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * a;
        return Mat4::orthographic(-w, w, -h, h, n, f);
    }
    return Mat4::perspective(std::clamp(fieldOfView, 1.0f, 179.0f), a, n, f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Mat4 view = viewMatrix();
    Vec4 clip = projectionMatrix(aspect()) * (view * Vec4{world.x, world.y, world.z, 1});
    float viewZ = view.transformPoint(world).z;
    // Keeps a point with w at 0 from dividing by zero. A negative w is kept and mirrors the point:
    // clip.x 1 gives 0.75 with w 2 but 0.25 with w -2, so check z before using x and y.
    float w = std::fabs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, viewZ};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 v = worldToViewportPoint(world);
    float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
    float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
    return {v.x * w, v.y * h, v.z};
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : registry()) {
        if (!drawable(c) || c->targetTexture) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        // The strict comparison lets the earlier created camera win a tie in depth.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

}  // namespace curbside
