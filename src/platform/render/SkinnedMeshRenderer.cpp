/*
 * Turns a list of posed bones into object-space matrices, and keeps a registry of live renderers
 * and a material per figure. boneMatrices chains each joint onto its parent's matrix, and
 * partMatrices builds on that result to place the meshes.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

namespace curbside {

OrderedInstanceList<SkinnedMeshRenderer, &SkinnedMeshRenderer::registryIndex_>& SkinnedMeshRenderer::registry() {
    static OrderedInstanceList<SkinnedMeshRenderer, &SkinnedMeshRenderer::registryIndex_> list;
    return list;
}

SkinnedMeshRenderer::SkinnedMeshRenderer() : material_(std::make_shared<Material>()) { registry().add(this); }
SkinnedMeshRenderer::~SkinnedMeshRenderer() { registry().remove(this); }
uint64_t SkinnedMeshRenderer::registryStamp() { return registry().changes(); }
const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderer::all() { return registry().items(); }

int SkinnedMeshRenderer::boneIndex(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

Bone* SkinnedMeshRenderer::bone(std::string_view name) {
    int i = boneIndex(name);
    return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

std::vector<Mat4> SkinnedMeshRenderer::boneMatrices() const {
    std::vector<Mat4> out(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        Mat4 local = Mat4::trs(b.joint, b.pose, Vec3::one());
        // A parent counts only if it stands earlier in the list, since out is filled in order. A
        // bone whose parent is -1, itself or a later one is placed as a root.
        bool hasParent = b.parent >= 0 && static_cast<size_t>(b.parent) < i;
        out[i] = hasParent ? out[static_cast<size_t>(b.parent)] * local : local;
    }
    return out;
}

std::vector<Mat4> SkinnedMeshRenderer::partMatrices() const {
    std::vector<Mat4> out = boneMatrices();
    // Applied after the whole chain is built, so one part's offset and scale never reach the child
    // bones.
    for (size_t i = 0; i < bones.size(); ++i)
        out[i] = out[i] * Mat4::trs(bones[i].meshOffset, Quat::identity(), bones[i].meshScale);
    return out;
}

Material& SkinnedMeshRenderer::material() {
    // The first call clones the shared material, so edits stay on this figure; setMaterial clears
    // the flag and the next call clones again.
    if (!ownsInstance_) {
        material_ = material_ ? material_->clone() : std::make_shared<Material>();
        ownsInstance_ = true;
    }
    return *material_;
}

void SkinnedMeshRenderer::setMaterial(std::shared_ptr<Material> m) {
    material_ = m ? std::move(m) : std::make_shared<Material>();
    ownsInstance_ = false;
}

}  // namespace curbside
