#pragma once
// The physics world: one per engine. Game code reaches it through Physics,
// Rigidbody, the colliders and WheelCollider; scene set-up adds it with
// engine.addSystem(std::make_unique<PhysicsSystem>()).
//
// Each fixed step, in order:
//  1. bodies, colliders and wheels added or removed since the last step join
//     or leave the world; changed fields (drag, mass, constraints, shapes) apply
//  2. kinematic bodies and static colliders that game code moved follow their
//     transforms; dynamic bodies that game code moved are placed there
//  3. drag, then one Bullet step of exactly dt
//  4. dynamic bodies' transforms and the wheels' state are written back
//  5. trigger events: exits, then enters, then stays, each ordered by the
//     trigger's and then the other collider's creation order (what a handler
//     may do meanwhile is written at Behaviour::onTriggerEnter)
// A collider that is disabled, destroyed or whose object is deactivated ends
// its overlaps at once: the behaviours on the other side get onTriggerExit.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/BodyContact.h"
#include "platform/physics/RaycastHit.h"

namespace curbside {

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The system of the current engine, or null (logs a warning once) if none was added.
    static PhysicsSystem* find();

    void physicsStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layerCollisionIgnored(int a, int b) const;

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers, uint32_t layerMask);
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                       uint32_t layerMask);

    /// The bodies `rb` touched at the end of the last step (solid colliders
    /// within a centimetre of each other), one entry a body, in the order the
    /// world keeps its contacts.
    std::vector<BodyContact> contactsOf(const Rigidbody& rb) const;

    /// Brings moved transforms and pending additions into the world now
    /// (ray casts do this themselves).
    void syncTransforms();

    int64_t stepCount() const;
    int bodyCount() const;
    int colliderCount() const;
    /// Trigger overlaps currently held (pairs of trigger and other collider).
    int overlapCount() const;

    // --- used by the components ---------------------------------------
    void addBody(Rigidbody* rb);
    void removeBody(Rigidbody* rb);
    void addCollider(Collider* c);
    /// `notify` = false when the collider is already half gone (its destructor).
    void removeCollider(Collider* c, bool notify = true);
    void addWheel(WheelCollider* w);
    void removeWheel(WheelCollider* w);

    Vec3 bodyVelocity(const Rigidbody& rb) const;
    void setBodyVelocity(Rigidbody& rb, Vec3 v);
    Vec3 bodyAngularVelocity(const Rigidbody& rb) const;
    void setBodyAngularVelocity(Rigidbody& rb, Vec3 w);
    Vec3 bodyCenterOfMass(const Rigidbody& rb) const;
    Vec3 bodyPointVelocity(const Rigidbody& rb, Vec3 worldPoint) const;
    void bodyForce(Rigidbody& rb, Vec3 force, Vec3 worldPoint, bool atPoint, int mode);
    void bodyTorque(Rigidbody& rb, Vec3 torque, int mode);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace curbside
