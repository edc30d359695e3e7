#pragma once
#include "platform/physics/Collider.h"

namespace curbside {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  ///< m
    float height = 2.0f;  ///< end to end, caps included (m); never less than 2 * radius
    int direction = 1;    ///< axis of the capsule: 0 = x, 1 = y, 2 = z
    Kind kind() const override { return Kind::Capsule; }
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<CapsuleCollider>(*this); }
};

}  // namespace curbside
