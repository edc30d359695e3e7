#pragma once
// A moving body. Its colliders are the ones on its object and on child
// objects that have no body of their own.
//
// Fields may be changed at any time; the world applies them before its next
// step. Drag works as game engines usually have it: each step the velocity is
// multiplied by 1 / (1 + drag * dt), so a drag of 500 stops a car within a
// few steps and restoring the old value lets it roll on.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace curbside {

class PhysicsSystem;

enum class ForceMode {
    Force,           ///< N, applied over the step
    Impulse,         ///< N·s, at once
    Acceleration,    ///< m/s², mass ignored
    VelocityChange,  ///< m/s, at once, mass ignored
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;          ///< kg
    float drag = 0.0f;          ///< linear damping, 1/s
    float angularDrag = 0.05f;  ///< angular damping, 1/s
    float bounciness =
        0.0f;  ///< share of the closing speed a hit gives back, 0..1 (the higher of the two bodies' counts)
    bool useGravity = true;
    bool isKinematic = false;                           ///< moved by its transform, pushes others, feels nothing
    uint32_t constraints = RigidbodyConstraints::None;  ///< RigidbodyConstraints flags
    Vec3 centerOfMass;                                  ///< offset from the object's origin, local space (m)

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  ///< rad/s, world space
    void setAngularVelocity(Vec3 w);
    /// World position of the centre of mass.
    Vec3 worldCenterOfMass() const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Velocity of the body at a world point (m/s).
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<Rigidbody>(*this); }

private:
    friend class PhysicsSystem;
    void* native_ = nullptr;  // owned by PhysicsSystem
    PhysicsSystem* system_ = nullptr;
    // Held until the body is in the world.
    Vec3 pendingVelocity_, pendingAngular_, pendingForce_, pendingTorque_;
};

}  // namespace curbside
