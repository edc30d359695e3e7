#pragma once
#include "platform/physics/Collider.h"

namespace curbside {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  ///< full edge lengths in local space (m), scaled by the object's scale
    Kind kind() const override { return Kind::Box; }
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<BoxCollider>(*this); }
};

}  // namespace curbside
