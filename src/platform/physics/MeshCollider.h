#pragma once
// A triangle mesh for ground, roads and buildings. It is static (or on a
// kinematic body): a moving body cannot carry a non-convex mesh.
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace curbside {

class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;     ///< local space, scaled by the object's scale
    std::vector<uint32_t> indices;  ///< three per triangle
    Kind kind() const override { return Kind::Mesh; }
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<MeshCollider>(*this); }
    /// Call after replacing `vertices` or `indices` of an enabled collider.
    void markMeshChanged() { ++meshVersion_; }
    uint64_t meshVersion() const { return meshVersion_; }

private:
    uint64_t meshVersion_ = 0;
};

}  // namespace curbside
