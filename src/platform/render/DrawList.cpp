/*
 * Flattens the scene's renderers into one list of items with world matrices and bounding spheres,
 * then answers culling queries with indices into it. gather() rebuilds the list; cull and
 * keepInside turn a view-projection matrix into six planes and test the spheres against them.
 * Items hold raw mesh and material pointers, and indices refer to the current list, so neither
 * should be kept past a change to the scene or the next gather.
 */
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
// A column's length is the scale along that axis; the largest is used because a sphere has one
// radius. Scales of 1, 2 and 3 turn a radius of 0.5 into 1.5.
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
}  // namespace

Mat4 DrawList::worldMatrix(const Transform& t) {
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    // The parent's matrix stands on the left, so a point passes through the child's own transform
    // first and the root's last.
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
            // An untinted part keeps its own colour but takes the material's alpha, so fading the
            // material fades the whole figure.
            item.color = b.tinted ? mat->color : Color(b.color.r, b.color.g, b.color.b, mat->color.a);
            item.castShadows = r->castShadows;
            item.transparent = item.color.a < 0.999f;
            place(item);
            items_.push_back(item);
        }
    }
}

namespace {
struct Planes {
    float p[6][4];
};
/// Planes of the clip volume -w <= x, y, z <= w, pointing inward.
Planes clipPlanes(const Mat4& vp) {
    Planes out;
    for (int p = 0; p < 6; ++p) {
        int row = p / 2;
        float sign = (p % 2 == 0) ? 1.0f : -1.0f;
        // Two planes share each row: p 2 and 3 both read row 1, giving w + y >= 0 and w - y >= 0.
        for (int c = 0; c < 4; ++c) out.p[p][c] = vp.at(3, c) + sign * vp.at(row, c);
        // Unit normals turn the plane equation into a distance in world units, which reaches()
        // compares with the radius.
        float len = std::sqrt(out.p[p][0] * out.p[p][0] + out.p[p][1] * out.p[p][1] + out.p[p][2] * out.p[p][2]);
        if (len > 1e-12f)
            for (float& v : out.p[p]) v /= len;
    }
    return out;
}
bool reaches(const Planes& planes, const DrawItem& it, Vec3 sweep) {
    for (auto& pl : planes.p) {
        float d = pl[0] * it.center.x + pl[1] * it.center.y + pl[2] * it.center.z + pl[3];
        // The far end of the sweep may be inside even when the start is not.
        float along = pl[0] * sweep.x + pl[1] * sweep.y + pl[2] * sweep.z;
        // Distance changes evenly along the sweep, so its two ends suffice. With radius 2, d -10
        // and along 9, the far end lies at -1 and the item stays; unswept it would go. Testing
        // planes one by one may keep a sphere just outside a corner, which costs a draw but loses
        // nothing visible.
        if (std::max(d, d + along) < -it.radius) return false;
    }
    return true;
}
}  // namespace

void DrawList::cull(const Mat4& vp, std::vector<uint32_t>& out, bool castersOnly, Vec3 sweep) const {
    Planes planes = clipPlanes(vp);
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& it = items_[i];
        if (castersOnly && !it.castShadows) continue;
        if (reaches(planes, it, sweep)) out.push_back(static_cast<uint32_t>(i));
    }
}

void DrawList::keepInside(const Mat4& vp, std::vector<uint32_t>& inOut, Vec3 sweep) const {
    Planes planes = clipPlanes(vp);
    // Survivors keep their order. The indices must come from the present list, as they are used
    // without a range check.
    std::erase_if(inOut, [&](uint32_t i) { return !reaches(planes, items_[i], sweep); });
}

}  // namespace curbside
