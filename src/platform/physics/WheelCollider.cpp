/*
 * Ties a wheel's life to the physics system and hands out the contact and pose that PhysicsSystem
 * stores in it after a step.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"

namespace curbside {

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    // registered_ is cleared by removeWheel, so disabling, destroying and deleting in turn remove
    // the wheel once.
    if (registered_ && system_) system_->removeWheel(this);
}

void WheelCollider::onEnable() {
    if (PhysicsSystem* s = PhysicsSystem::find()) s->addWheel(this);
}

void WheelCollider::onDisable() {
    if (registered_ && system_) system_->removeWheel(this);
    poseValid_ = false;
}

void WheelCollider::onDestroy() {
    if (registered_ && system_) system_->removeWheel(this);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // In the air, hit is left untouched.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    if (poseValid_) {
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    // Not simulated yet: hanging at full extension.
    const Transform& t = transform();
    // With the default 0.2 m the centre sits 0.2 m below the suspension top.
    position = t.transformPoint(center) + t.up() * -suspensionDistance;
    rotation = t.rotation() * Quat::angleAxis(steerAngle, Vec3::up());
}

}  // namespace curbside
