#pragma once
// Draws a mesh at its object's transform with a material. Renderers share the
// material they were given until `material()` is called, which gives this
// renderer its own copy (so changing its colour leaves the others alone).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace curbside {

class MeshRenderer : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    /// Shares the mesh and the shared material; an own material instance is copied.
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<MeshRenderer>(*this); }

    std::shared_ptr<Mesh> mesh;
    bool castShadows = true;

    /// This renderer's own material instance, made from the shared one on first use.
    Material& material();
    /// Replaces the material; the renderer shares it until `material()` is called again.
    void setMaterial(std::shared_ptr<Material> m);
    /// The material as assigned (shared), or this renderer's instance once it has one.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    bool hasOwnMaterial() const { return ownsInstance_; }

    static const std::vector<MeshRenderer*>& all();
    /// Moves on whenever one is made or destroyed.
    static uint64_t registryStamp();

private:
    size_t registryIndex_ = 0;
    static OrderedInstanceList<MeshRenderer, &MeshRenderer::registryIndex_>& registry();
    std::shared_ptr<Material> material_;
    bool ownsInstance_ = false;
};

}  // namespace curbside
