#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace curbside {

namespace {
std::vector<MeshRenderer*>& registry() {
    static std::vector<MeshRenderer*> list;
    return list;
}
} // namespace

MeshRenderer::MeshRenderer() : material_(std::make_shared<Material>()) { registry().push_back(this); }

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
    : mesh(std::move(m)), material_(mat ? std::move(mat) : std::make_shared<Material>()) {
    registry().push_back(this);
}

MeshRenderer::~MeshRenderer() { std::erase(registry(), this); }

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry(); }

Material& MeshRenderer::material() {
    if (!ownsInstance_) {
        material_ = material_ ? material_->clone() : std::make_shared<Material>();
        ownsInstance_ = true;
    }
    return *material_;
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
    material_ = m ? std::move(m) : std::make_shared<Material>();
    ownsInstance_ = false;
}

} // namespace curbside
