#pragma once
// Draws a jointed figure (the person shape): rigid body parts hung on a bone
// hierarchy. An Animator poses the bones; disabling the renderer hides the figure.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"
#include "platform/render/Mat4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace curbside {

struct Bone {
    std::string name;
    int parent = -1;             ///< index of the parent bone, -1 for the root
    Vec3 joint;                  ///< joint position in the parent bone's space (root: object space)
    Quat pose;                   ///< rotation about the joint, set by the animator
    std::shared_ptr<Mesh> mesh;  ///< part drawn with this bone; may be null
    Vec3 meshOffset;             ///< where the part sits relative to the joint
    Vec3 meshScale{1, 1, 1};
    bool tinted = false;  ///< takes the material colour (the shirt) rather than `color`
    Color color = Color::white();
};

class SkinnedMeshRenderer : public Component {
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    std::vector<Bone> bones;  ///< parents come before their children
    bool castShadows = true;

    Bone* bone(std::string_view name);
    int boneIndex(std::string_view name) const;
    /// Bone-to-object matrices for the current pose, one per bone.
    std::vector<Mat4> boneMatrices() const;
    /// Part-to-object matrix of each bone's mesh (bone matrix * offset * scale).
    std::vector<Mat4> partMatrices() const;

    Material& material();
    void setMaterial(std::shared_ptr<Material> m);
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }

    static const std::vector<SkinnedMeshRenderer*>& all();
    /// Moves on whenever one is made or destroyed.
    static uint64_t registryStamp();

private:
    size_t registryIndex_ = 0;
    static OrderedInstanceList<SkinnedMeshRenderer, &SkinnedMeshRenderer::registryIndex_>& registry();
    std::shared_ptr<Material> material_;
    bool ownsInstance_ = false;
};

}  // namespace curbside
