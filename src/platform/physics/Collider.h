#pragma once
// Base of every collision shape. A collider on an object with a Rigidbody, or
// under one in the hierarchy, is part of that body (several make one compound
// shape). A collider with no body above it is static: it stays put unless game
// code moves its transform, and then it follows.
//
// Triggers take part in no collision; they report the colliders overlapping
// them to the behaviours of both objects (see Behaviour::onTriggerEnter).
// Shape fields may be changed at any time; the world picks the change up at
// its next step.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    Vec3 center;             ///< shape centre in the object's local space (m)
    bool isTrigger = false;  ///< overlap reports only, no contact response
    int layer = 0;           ///< collision layer 0..31, see Physics::ignoreLayerCollision

    /// The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// Increases with every collider made; trigger events come in this order.
    uint64_t creationOrder() const { return order_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Describes the shape for the physics world (used by PhysicsSystem).
    enum class Kind { Box, Sphere, Capsule, Mesh };
    virtual Kind kind() const = 0;

protected:
    /// A copy's settings; it is a collider made now, so it comes after every one made before.
    Collider(const Collider& other);

private:
    friend class PhysicsSystem;
    uint64_t order_;
    void* native_ = nullptr;  // owned by PhysicsSystem
    PhysicsSystem* system_ = nullptr;
};

}  // namespace curbside
