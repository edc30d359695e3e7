#pragma once
#include "platform/physics/Collider.h"

namespace curbside {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  ///< m, scaled by the largest axis of the object's scale
    Kind kind() const override { return Kind::Sphere; }
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<SphereCollider>(*this); }
};

}  // namespace curbside
