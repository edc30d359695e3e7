/*
 * Passes a body's motion calls on to the physics system that holds it. Enabling the component
 * offers it to the current system, while disabling, destroying or deleting it takes it out again.
 * As long as system_ is null, velocities are read from and written to the pending fields instead.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"

namespace curbside {

Rigidbody::Rigidbody() { traits_ |= kBodyTrait; }

Rigidbody::~Rigidbody() {
    if (system_) system_->removeBody(this);
}

void Rigidbody::onEnable() {
    // With no physics system to be found, the body simply stays out of the world.
    if (PhysicsSystem* s = PhysicsSystem::find()) s->addBody(this);
}

void Rigidbody::onDisable() {
    if (system_) system_->removeBody(this);
}

void Rigidbody::onDestroy() {
    if (system_) system_->removeBody(this);
}

Vec3 Rigidbody::velocity() const { return system_ ? system_->bodyVelocity(*this) : pendingVelocity_; }

void Rigidbody::setVelocity(Vec3 v) {
    if (system_) system_->setBodyVelocity(*this, v);
    else pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const { return system_ ? system_->bodyAngularVelocity(*this) : pendingAngular_; }

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (system_) system_->setBodyAngularVelocity(*this, w);
    else pendingAngular_ = w;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // Outside the world the local offset goes through the object's transform, scale included.
    return system_ ? system_->bodyCenterOfMass(*this) : transform().transformPoint(centerOfMass);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (system_) system_->bodyForce(*this, force, Vec3{}, false, static_cast<int>(mode));
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    // The true flag makes worldPoint count; addForce passes false with a zero point.
    if (system_) system_->bodyForce(*this, force, worldPoint, true, static_cast<int>(mode));
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (system_) system_->bodyTorque(*this, torque, static_cast<int>(mode));
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    return system_ ? system_->bodyPointVelocity(*this, worldPoint) : pendingVelocity_;
}

}  // namespace curbside
