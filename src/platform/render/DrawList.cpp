#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace curbside {

namespace {
bool live(const Component* c) {
    return c->isActiveAndEnabled() && c->gameObject().scene() && c->gameObject().scene()->live();
}
float maxScale(const Mat4& m) {
    auto len = [&](int col) {
        return std::sqrt(m.at(0, col) * m.at(0, col) + m.at(1, col) * m.at(1, col) + m.at(2, col) * m.at(2, col));
    };
    return std::max({len(0), len(1), len(2)});
}
void place(DrawItem& item) {
    item.center = item.model.transformPoint(item.mesh->boundsCenter());
    item.radius = item.mesh->boundsRadius() * maxScale(item.model);
}
} // namespace

Mat4 DrawList::worldMatrix(const Transform& t) {
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

void DrawList::gather() {
    items_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh || r->mesh->triangleCount() == 0 || !live(r)) continue;
        const Material* mat = r->sharedMaterial().get();
        DrawItem item;
        item.mesh = r->mesh.get();
        item.material = mat;
        item.model = worldMatrix(r->transform());
        item.color = mat->color;
        item.castShadows = r->castShadows;
        item.transparent = mat->color.a < 0.999f;
        place(item);
        items_.push_back(item);
    }
    for (SkinnedMeshRenderer* r : SkinnedMeshRenderer::all()) {
        if (r->bones.empty() || !live(r)) continue;
        Mat4 root = worldMatrix(r->transform());
        std::vector<Mat4> parts = r->partMatrices();
        const Material* mat = r->sharedMaterial().get();
        for (size_t i = 0; i < r->bones.size(); ++i) {
            const Bone& b = r->bones[i];
            if (!b.mesh || b.mesh->triangleCount() == 0) continue;
            DrawItem item;
            item.mesh = b.mesh.get();
            item.material = mat;
            item.model = root * parts[i];
            item.color = b.tinted ? mat->color : Color(b.color.r, b.color.g, b.color.b, mat->color.a);
            item.castShadows = r->castShadows;
            item.transparent = item.color.a < 0.999f;
            place(item);
            items_.push_back(item);
        }
    }
}

void DrawList::cull(const Mat4& vp, std::vector<uint32_t>& out, bool castersOnly) const {
    // Planes of the clip volume -w <= x, y, z <= w, pointing inward.
    float planes[6][4];
    for (int p = 0; p < 6; ++p) {
        int row = p / 2;
        float sign = (p % 2 == 0) ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c) planes[p][c] = vp.at(3, c) + sign * vp.at(row, c);
        float len = std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] + planes[p][2] * planes[p][2]);
        if (len > 1e-12f)
            for (float& v : planes[p]) v /= len;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& it = items_[i];
        if (castersOnly && !it.castShadows) continue;
        bool inside = true;
        for (auto& pl : planes) {
            if (pl[0] * it.center.x + pl[1] * it.center.y + pl[2] * it.center.z + pl[3] < -it.radius) {
                inside = false;
                break;
            }
        }
        if (inside) out.push_back(static_cast<uint32_t>(i));
    }
}

} // namespace curbside
