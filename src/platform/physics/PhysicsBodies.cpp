// Rigid bodies in the world: made when a Rigidbody is enabled (at the next
// step or ray cast), their fields applied each step, and the velocity and
// force calls game code makes on them (held until the body is in the world).
#include <algorithm>

#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

// Finds the nearest body at or above the collider that already exists in the world. Unlike
// Collider::attachedRigidbody it tests native_, so a Rigidbody still waiting in pendingBodies owns
// nothing yet.
Rigidbody* PhysicsSystem::Impl::ownerOf(const Collider* c) const {
    for (const Transform* t = &c->transform(); t; t = t->parent())
        for (const auto& k : t->gameObject().components())
            if (k->hasTrait(Component::kBodyTrait) && static_cast<Rigidbody*>(k.get())->native_)
                return static_cast<Rigidbody*>(k.get());
    return nullptr;
}

btTransform PhysicsSystem::Impl::objectPose(const Transform& t) const {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

// Bullet places a body's origin at its centre of mass, so the object's pose is shifted by com in
// the object's own axes. An unrotated object at (0, 1, 0) with com (0, -0.3, 0) gives a body at
// (0, 0.7, 0).
btTransform PhysicsSystem::Impl::bodyPose(const BodyNative& b) const {
    btTransform obj = objectPose(b.rb->transform());
    return obj * btTransform(btQuaternion::getIdentity(), toBt(b.com));
}

// Makes the Bullet body, applies every setting, and then hands over what game code asked for while
// it waited. native_ must be set before the colliders and wheels are marked, since ownerOf
// recognises a body by it.
void PhysicsSystem::Impl::createBody(Rigidbody* rb) {
    auto* b = new BodyNative;
    b->rb = rb;
    b->com = rb->centerOfMass;
    b->compound = std::make_unique<btCompoundShape>();
    // The mass and inertia of 1 only satisfy the constructor; applyBodySettings replaces them
    // below.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kTagBody);
    // The body never falls asleep, so a force or velocity set on it later needs no wake-up call.
    b->body->setActivationState(DISABLE_DEACTIVATION);
    b->body->setDamping(0, 0);  // drag is ours, see applyDrag
    b->body->setSleepingThresholds(0, 0);
    btTransform pose = bodyPose(*b);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->stamp = chainStamp(&rb->transform());
    rb->transform().follow();
    b->index = bodies.size();
    bodies.push_back(b);
    rb->native_ = b;
    applyBodySettings(*b, true);
    b->body->setLinearVelocity(toBt(rb->pendingVelocity_));
    b->body->setAngularVelocity(toBt(rb->pendingAngular_));
    if (rb->pendingForce_.sqrLength() > 0) b->body->applyCentralForce(toBt(rb->pendingForce_));
    if (rb->pendingTorque_.sqrLength() > 0) b->body->applyTorque(toBt(rb->pendingTorque_));
    // Cleared once applied, so that a body made again later does not get the same push twice.
    rb->pendingVelocity_ = rb->pendingAngular_ = rb->pendingForce_ = rb->pendingTorque_ = Vec3{};
    // Colliders under it now belong to it.
    for (Transform* t : rb->transform().gatherChildren(true))
        for (Collider* c : t->gameObject().getComponents<Collider>())
            if (ColliderNative* n = nativeOf(c)) n->dirty = true;
    for (Transform* t : rb->transform().gatherChildren(true))
        for (WheelCollider* w : t->gameObject().getComponents<WheelCollider>())
            if (w->registered_) queueWheel(w);
    structureDirty = true;
}

void PhysicsSystem::Impl::addBodyToWorld(BodyNative& b) {
    int group = b.kinematic ? kGroupKinematic : kGroupDynamic;
    world->addRigidBody(b.body.get(), group, -1);
}

// Takes the body out of the world and frees it. With `rehome`, its wheels are queued again, its
// velocities are saved and the `bodies` list is repaired. Without it, the list still holds the
// freed pointer, so the caller must deal with that.
void PhysicsSystem::Impl::dropBody(BodyNative* b, bool rehome) {
    b->vehicle.reset();
    if (b->body->isInWorld()) world->removeRigidBody(b->body.get());
    for (ColliderNative* c : b->children) {
        c->compoundOf = nullptr;
        c->owner = nullptr;
        c->dirty = true;
    }
    // Catches colliders that name this body as owner but are not among its children.
    for (ColliderNative* c : colliders)
        if (c->owner == b->rb) {
            c->owner = nullptr;
            c->dirty = true;
        }
    for (WheelCollider* w : b->wheels) {
        w->grounded_ = false;
        w->rpm_ = 0;
        if (rehome && w->registered_) queueWheel(w);
    }
    b->rb->native_ = nullptr;
    if (rehome) {
        // Keep what it was doing in case the body comes back.
        b->rb->pendingVelocity_ = fromBt(b->body->getLinearVelocity());
        b->rb->pendingAngular_ = fromBt(b->body->getAngularVelocity());
        // Fills the gap with the last entry instead of shifting the list: dropping A from [A, B,
        // C] leaves [C, B], with C's index now 0. The order of bodies is therefore not stable.
        bodies[b->index] = bodies.back();
        bodies[b->index]->index = b->index;
        bodies.pop_back();
        structureDirty = true;
    }
    delete b;
}

// Compares the Rigidbody's fields with the copies in BodyNative and passes on only what changed.
// The order matters: a kinematic switch marks the mass dirty, and a mass change in turn forces the
// gravity step.
void PhysicsSystem::Impl::applyBodySettings(BodyNative& b, bool fresh) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool kinematicChanged = fresh || rb.isKinematic != b.kinematic;
    if (kinematicChanged) {
        bool inWorld = body.isInWorld();
        // The collision group is chosen when a body is added, so a switch between kinematic and
        // dynamic has to take it out and add it again.
        if (inWorld) world->removeRigidBody(&body);
        b.kinematic = rb.isKinematic;
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        if (b.kinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // Velocity is measured from where the transform was last step.
            body.setInterpolationWorldTransform(body.getWorldTransform());
        }
        b.massDirty = true;
        b.wheelsDirty = true;
        addBodyToWorld(b);
    }
    if (rb.centerOfMass != b.com) {
        // Keep the object where it is; the body's frame moves under it.
        btTransform obj = body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-b.com));
        b.com = rb.centerOfMass;
        btTransform pose = obj * btTransform(btQuaternion::getIdentity(), toBt(b.com));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        for (ColliderNative* c : b.children) c->dirty = true;
        b.wheelsDirty = true;
        structureDirty = true;
    }
    // massDirty covers cases where the mass value is the same but the inertia must be worked out
    // anew, such as a kinematic switch.
    if (b.massDirty || rb.mass != b.mass) {
        b.mass = rb.mass;
        b.massDirty = false;
        if (b.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
        } else {
            // Bullet reads mass 0 as immovable, so a dynamic body gets at least 0.0001. With no
            // shapes in the compound, the inertia stays at (m, m, m).
            float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(m, m, m);
            if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(m, inertia);
            body.setMassProps(m, inertia);
        }
        body.updateInertiaTensor();
        // Bullet stores gravity as a force worked out from the mass, so it has to be set again
        // after the mass changes.
        b.gravity = !rb.useGravity;  // force the gravity refresh below
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        int flags = body.getFlags();
        if (b.gravity) {
            body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world->getGravity());
        } else {
            // The flag keeps Bullet from giving the body the world's gravity again when it is next
            // added.
            body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        uint32_t f = rb.constraints;
        // A factor of 0 blocks later pushes on that axis but leaves the present velocity alone,
        // hence the multiplication below. With FreezePositionY, (3, -2, 0) becomes (3, 0, 0).
        btVector3 lin(f & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                      f & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                      f & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f);
        btVector3 ang(f & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
                      f & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
                      f & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f);
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        // A freeze stops motion on that axis at once, as one expects.
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
    }
}

// --- registration ---------------------------------------------------------

void PhysicsSystem::addBody(Rigidbody* rb) {
    // Only queues the body; one that already exists is left as it is.
    if (rb->native_) return;
    rb->system_ = this;
    impl_->pendingBodies.insert(rb);
    impl_->structureDirty = true;
}

void PhysicsSystem::removeBody(Rigidbody* rb) {
    // Leaving the queue first means that a body enabled and disabled between two steps is never
    // made.
    impl_->pendingBodies.erase(rb);
    if (BodyNative* b = Impl::nativeOf(rb)) impl_->dropBody(b, true);
}

// --- body state -----------------------------------------------------------

Vec3 PhysicsSystem::bodyVelocity(const Rigidbody& rb) const {
    BodyNative* b = Impl::nativeOf(&rb);
    return b ? fromBt(b->body->getLinearVelocity()) : rb.pendingVelocity_;
}

// Before the body exists the value is held for createBody. A kinematic body ignores it, as its
// velocity comes from its transform. The linear factor keeps frozen axes at 0.
void PhysicsSystem::setBodyVelocity(Rigidbody& rb, Vec3 v) {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) {
        rb.pendingVelocity_ = v;
        return;
    }
    if (b->kinematic) return;
    b->body->setLinearVelocity(toBt(v) * b->body->getLinearFactor());
}

Vec3 PhysicsSystem::bodyAngularVelocity(const Rigidbody& rb) const {
    BodyNative* b = Impl::nativeOf(&rb);
    return b ? fromBt(b->body->getAngularVelocity()) : rb.pendingAngular_;
}

void PhysicsSystem::setBodyAngularVelocity(Rigidbody& rb, Vec3 w) {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) {
        rb.pendingAngular_ = w;
        return;
    }
    if (b->kinematic) return;
    b->body->setAngularVelocity(toBt(w) * b->body->getAngularFactor());
}

Vec3 PhysicsSystem::bodyCenterOfMass(const Rigidbody& rb) const {
    if (BodyNative* b = Impl::nativeOf(&rb)) return fromBt(b->body->getCenterOfMassPosition());
    return rb.transform().transformPoint(rb.centerOfMass);
}

Vec3 PhysicsSystem::bodyPointVelocity(const Rigidbody& rb, Vec3 p) const {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) return rb.pendingVelocity_;
    // Bullet wants the offset from the centre of mass and adds the spin's share, w × r. At rest
    // but spinning at (0, 2, 0), a point at offset (1, 0, 0) moves at (0, 0, -2).
    return fromBt(b->body->getVelocityInLocalPoint(toBt(p) - b->body->getCenterOfMassPosition()));
}

void PhysicsSystem::bodyForce(Rigidbody& rb, Vec3 force, Vec3 worldPoint, bool atPoint, int mode) {
    BodyNative* b = Impl::nativeOf(&rb);
    auto m = static_cast<ForceMode>(mode);
    if (!b) {
        // Uses the same lower limit as applyBodySettings, so a held impulse is divided by the mass
        // the body will get. An impulse of 3000 on 1500 kg adds 2 m/s.
        float mass = std::max(rb.mass, 1e-4f);
        switch (m) {
        case ForceMode::Force: rb.pendingForce_ += force; break;
        case ForceMode::Acceleration: rb.pendingForce_ += force * mass; break;
        case ForceMode::Impulse: rb.pendingVelocity_ += force / mass; break;
        case ForceMode::VelocityChange: rb.pendingVelocity_ += force; break;
        }
        return;
    }
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    float mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
    btVector3 f = toBt(force);
    btVector3 rel = atPoint ? toBt(worldPoint) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
    // Forces add up until the next step, while impulses change the velocity at once. The two
    // mass-free modes multiply by the mass that Bullet later divides out: 2 m/s² on 1500 kg is
    // applied as 3000 N.
    switch (m) {
    case ForceMode::Force: body.applyForce(f, rel); break;
    case ForceMode::Acceleration: body.applyForce(f * mass, rel); break;
    case ForceMode::Impulse: body.applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: body.applyImpulse(f * mass, rel); break;
    }
}

void PhysicsSystem::bodyTorque(Rigidbody& rb, Vec3 torque, int mode) {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) {
        rb.pendingTorque_ += torque;
        return;
    }
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    btVector3 t = toBt(torque);
    switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force: body.applyTorque(t); break;
    // Inverting the inverse tensor gives the inertia in world axes. Multiplying by it cancels
    // Bullet's own division, so the body gets exactly the angular acceleration asked for.
    case ForceMode::Acceleration: body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: body.applyTorqueImpulse(body.getInvInertiaTensorWorld().inverse() * t); break;
    }
}

}  // namespace curbside
