#pragma once
// What the renderer draws this frame: every active mesh renderer and every
// part of every active skinned renderer in a live scene, with its world
// matrix and bounding sphere, and view-frustum culling over them.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mat4.h"

namespace curbside {

class Mesh;
class Material;
class Transform;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model;
    Color color;  ///< main colour of this instance
    Vec3 center;  ///< world bounding sphere
    float radius = 0;
    bool castShadows = true;
    bool transparent = false;
};

class DrawList {
public:
    /// Collects the items of every renderer that is active, enabled and in a live scene.
    void gather();
    const std::vector<DrawItem>& items() const { return items_; }
    void clear() { items_.clear(); }
    void add(const DrawItem& item) { items_.push_back(item); }

    /// Appends to `out` the indices of items whose bounding sphere reaches into
    /// the view volume of `viewProj`; with `castersOnly`, shadow casters only.
    /// A non-zero `sweep` keeps items whose sphere reaches the volume anywhere
    /// along its way to `center + sweep` (what a shadow cast along it can touch).
    void cull(const Mat4& viewProj, std::vector<uint32_t>& out, bool castersOnly = false, Vec3 sweep = {}) const;
    /// Keeps of `inOut` only the items that pass cull(viewProj, ..., sweep).
    void keepInside(const Mat4& viewProj, std::vector<uint32_t>& inOut, Vec3 sweep = {}) const;

    /// Local-to-world matrix of a transform, through its parents.
    static Mat4 worldMatrix(const Transform& t);

private:
    std::vector<DrawItem> items_;
};

}  // namespace curbside
