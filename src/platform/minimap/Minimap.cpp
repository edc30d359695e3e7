#include "platform/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/Screen.h"
#include "platform/minimap/MinimapPainter.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

namespace curbside {

namespace {
Ref<Minimap> g_instance;
constexpr float kEdge = 0.9f;  // markers pinned to the rim sit this far out
}  // namespace

/// The map plane: camera view metres (x right, y up on the camera's image)
/// when there is a camera, world x/z otherwise.
struct Minimap::Frame {
    float px = 0, py = 0;              ///< the player in plane units
    float ux = 0, uy = 1;              ///< unit direction that points up on the map
    float halfExtent = 1;              ///< plane units from the centre to the edge
    float headingX = 0, headingY = 1;  ///< the player's forward in the plane
    Camera* cam = nullptr;
};

Minimap::Minimap() { g_instance = this; }
Minimap::~Minimap() = default;

Minimap* Minimap::instance() { return g_instance.get(); }

void Minimap::setCamera(Camera* cam) {
    camera_ = cam;
    if (cam && !cam->targetTexture) {
        cam->targetTexture = std::make_shared<RenderTexture>(textureSize, textureSize);
        ownTexture_ = cam->targetTexture.get();
    }
}

void Minimap::fitTexture(float mapPixels) {
    Camera* cam = camera_.get();
    if (!cam || !cam->targetTexture || cam->targetTexture.get() != ownTexture_) return;
    // The texture's height spans the disc: a texel per pixel of the map on
    // screen is all that shows, and every texel is a pixel the scene pass
    // shades. Whole multiples of 32 keep resizes rare.
    int want = std::clamp((static_cast<int>(std::ceil(mapPixels)) + 31) / 32 * 32, 64, std::max(textureSize, 64));
    if (cam->targetTexture->width() == want && cam->targetTexture->height() == want) return;
    // The old texture is still being read this frame; it goes next time.
    retired_ = std::move(cam->targetTexture);
    cam->targetTexture = std::make_shared<RenderTexture>(want, want);
    ownTexture_ = cam->targetTexture.get();
}

void Minimap::setPlayer(Transform* p) { player_ = p; }
Transform* Minimap::player() const { return player_.get(); }

void Minimap::awake() {
    if (!Engine::hasCurrent()) return;
    RenderSystem* rs = Engine::current().system<RenderSystem>();
    if (rs && !rs->headless()) overlayId_ = rs->addOverlay([this] { draw(); }, -100);
}

void Minimap::onDestroy() {
    if (overlayId_ && Engine::hasCurrent())
        if (RenderSystem* rs = Engine::current().system<RenderSystem>()) rs->removeOverlay(overlayId_);
    overlayId_ = 0;
    painter_.reset();
}

bool Minimap::frame(Frame& f) const {
    Transform* p = player_.get();
    if (!p) return false;
    Camera* cam = camera_.get();
    f.cam = cam;
    Vec3 pos = p->position(), fwd = p->forward();
    if (cam) {
        // Plane units are metres across the camera's image.
        float halfH = cam->orthographic ? cam->orthographicSize : 1.0f;
        float a = cam->aspect();
        auto toPlane = [&](Vec3 w, float& x, float& y) {
            Vec3 v = cam->worldToViewportPoint(w);
            x = (v.x - 0.5f) * 2 * halfH * a;
            y = (v.y - 0.5f) * 2 * halfH;
        };
        toPlane(pos, f.px, f.py);
        float fx, fy;
        toPlane(pos + fwd, fx, fy);
        f.headingX = fx - f.px;
        f.headingY = fy - f.py;
        f.halfExtent = halfH;
    } else {
        f.px = pos.x;
        f.py = pos.z;
        f.headingX = fwd.x;
        f.headingY = fwd.z;
        f.halfExtent = std::max(range, 1e-3f);
    }
    float len = std::sqrt(f.headingX * f.headingX + f.headingY * f.headingY);
    if (len > 1e-6f) {
        f.headingX /= len;
        f.headingY /= len;
    } else {
        f.headingX = 0;  // looking straight down the map's axis: keep north up
        f.headingY = 1;
    }
    if (headingUp) {
        f.ux = f.headingX;
        f.uy = f.headingY;
    } else {
        f.ux = 0;
        f.uy = 1;
    }
    return true;
}

float Minimap::mapRotationDegrees() const {
    Frame f;
    if (!frame(f)) return 0;
    return maths::wrap360(std::atan2(f.ux, f.uy) * kRad2Deg);
}

std::vector<MinimapBlip> Minimap::blips() const {
    std::vector<MinimapBlip> out;
    Frame f;
    if (!frame(f) || !Engine::hasCurrent()) return out;
    const float rx = f.uy, ry = -f.ux;  // the map's right: up turned a quarter clockwise
    auto toMap = [&](Vec3 w, float& mx, float& my) {
        float x, y;
        if (f.cam) {
            float halfH = f.halfExtent, a = f.cam->aspect();
            Vec3 v = f.cam->worldToViewportPoint(w);
            x = (v.x - 0.5f) * 2 * halfH * a;
            y = (v.y - 0.5f) * 2 * halfH;
        } else {
            x = w.x;
            y = w.z;
        }
        float dx = x - f.px, dy = y - f.py;
        mx = (dx * rx + dy * ry) / f.halfExtent;
        my = (dx * f.ux + dy * f.uy) / f.halfExtent;
    };
    auto headingOnMap = [&](Vec3 forward, Vec3 at) {
        float x0, y0, x1, y1;
        toMap(at, x0, y0);
        toMap(at + forward, x1, y1);
        return maths::wrap360(std::atan2(x1 - x0, y1 - y0) * kRad2Deg);
    };
    Transform* playerRoot = player_.get() ? player_->root() : nullptr;
    for (size_t s = 0; s < markers.size(); ++s) {
        for (GameObject* o : Engine::current().findObjectsWithTag(markers[s].tag)) {
            if (!o->activeInHierarchy()) continue;
            if (playerRoot && &o->transform() == playerRoot) continue;
            MinimapBlip b;
            b.style = static_cast<int>(s);
            b.object = o;
            Vec3 w = o->transform().position();
            toMap(w, b.x, b.y);
            float reach = shape == MinimapShape::Circle ? std::sqrt(b.x * b.x + b.y * b.y)
                                                        : std::max(std::fabs(b.x), std::fabs(b.y));
            if (reach > kEdge) {
                if (!clampToEdge) continue;
                b.x *= kEdge / reach;
                b.y *= kEdge / reach;
                b.clamped = true;
            }
            if (markers[s].shape == MarkerShape::Arrow) b.rotationDegrees = headingOnMap(o->transform().forward(), w);
            out.push_back(b);
        }
    }
    MinimapBlip me;
    me.style = -1;
    me.object = &player_->gameObject();
    me.rotationDegrees = headingOnMap(player_->forward(), player_->position());
    out.push_back(me);
    return out;
}

MinimapRect Minimap::screenRect(int sw, int sh) const {
    float shorter = static_cast<float>(std::min(sw, sh));
    MinimapRect r;
    r.size = std::round(shorter * sizeFraction);
    float m = std::round(shorter * marginFraction);
    bool left = corner == MinimapCorner::TopLeft || corner == MinimapCorner::BottomLeft;
    bool top = corner == MinimapCorner::TopLeft || corner == MinimapCorner::TopRight;
    r.x = left ? m : static_cast<float>(sw) - m - r.size;
    r.y = top ? m : static_cast<float>(sh) - m - r.size;
    return r;
}

void Minimap::draw() {
    if (!isActiveAndEnabled()) return;
    Frame f;
    if (!frame(f)) return;
    int sw = Screen::width(), sh = Screen::height();
    if (sw <= 0 || sh <= 0) return;
    if (!painter_ || !painter_->current()) painter_ = std::make_unique<MinimapPainter>();
    MinimapRect rect = screenRect(sw, sh);

    MapView view;
    retired_.reset();
    std::shared_ptr<RenderTexture> shown = f.cam ? f.cam->targetTexture : nullptr;
    if (shown && shown->renderCount() > 0) {
        const RenderTexture& tex = *shown;
        view.texture = tex.glTexture();
        float halfH = f.halfExtent, a = f.cam->aspect();
        // Plane units to texture units across and up the camera's image.
        float kx = 1.0f / (2 * halfH * a), ky = 1.0f / (2 * halfH);
        // The texture may be from an earlier frame (the renderer need not
        // redraw it every frame): find the player through the view it was
        // drawn with, so the map stays under the markers.
        Vec3 at = tex.viewProjection().transformPoint(player_->position());
        view.centerU = at.x * 0.5f + 0.5f;
        view.centerV = at.y * 0.5f + 0.5f;
        const float rx = f.uy, ry = -f.ux;
        view.axisXU = rx * f.halfExtent * kx;
        view.axisXV = ry * f.halfExtent * ky;
        view.axisYU = f.ux * f.halfExtent * kx;
        view.axisYV = f.uy * f.halfExtent * ky;
    }
    painter_->begin(sw, sh);
    painter_->drawMap(rect.x, rect.y, rect.size, shape, view, background, border);
    float scale = rect.size / 300.0f;  // marker sizes are given for a map 300 pixels across
    float cx = rect.x + rect.size * 0.5f, cy = rect.y + rect.size * 0.5f, half = rect.size * 0.5f;
    for (const MinimapBlip& b : blips()) {
        float px = cx + b.x * half, py = cy - b.y * half;
        if (b.style < 0) {
            painter_->drawMarker(px, py, std::max(26.0f * scale, 12.0f), MarkerShape::Arrow,
                                 headingUp ? 0.0f : b.rotationDegrees, playerColor);
        } else {
            const MinimapMarkerStyle& st = markers[static_cast<size_t>(b.style)];
            float rot = st.shape == MarkerShape::Arrow ? b.rotationDegrees : 0.0f;
            painter_->drawMarker(px, py, std::max(st.size * scale, 6.0f), st.shape, rot, st.color);
        }
    }
    fitTexture(rect.size);
}

}  // namespace curbside
