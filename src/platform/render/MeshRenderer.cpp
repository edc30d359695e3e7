/*
 * Keeps a list of live renderers, joined in every constructor and left in the destructor, and
 * tracks whether each one's material is shared or its own.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace curbside {

OrderedInstanceList<MeshRenderer, &MeshRenderer::registryIndex_>& MeshRenderer::registry() {
    static OrderedInstanceList<MeshRenderer, &MeshRenderer::registryIndex_> list;
    return list;
}

MeshRenderer::MeshRenderer() : material_(std::make_shared<Material>()) { registry().add(this); }

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
    : mesh(std::move(m)), material_(mat ? std::move(mat) : std::make_shared<Material>()) {
    registry().add(this);
}

// registryIndex_ is left out because the copy takes its own place in the list. Without the clone,
// two renderers would both count as owners of one material, and recolouring one would change the
// other.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      castShadows(other.castShadows),
      material_(other.ownsInstance_ ? other.material_->clone() : other.material_),
      ownsInstance_(other.ownsInstance_) {
    registry().add(this);
}

MeshRenderer::~MeshRenderer() { registry().remove(this); }

uint64_t MeshRenderer::registryStamp() { return registry().changes(); }

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry().items(); }

Material& MeshRenderer::material() {
    if (!ownsInstance_) {
        material_ = material_ ? material_->clone() : std::make_shared<Material>();
        ownsInstance_ = true;
    }
    return *material_;
}

// Null gives a default material. Clearing the flag makes the next material() call clone, so `m`
// itself stays unedited.
void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
    material_ = m ? std::move(m) : std::make_shared<Material>();
    ownsInstance_ = false;
}

}  // namespace curbside
