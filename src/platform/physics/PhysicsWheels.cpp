// Wheel colliders: the wheels under a body make that body's ray-cast vehicle
// (rebuilt when a wheel comes or goes), take their drive, brake and steering
// from the components before each step, and write contact, spin and pose back
// after it. Their grip is the tyre model's (TyreModel.cpp).
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

// A wheel waits in pendingWheels at most once, however often it is queued.
void PhysicsSystem::Impl::queueWheel(WheelCollider* w) {
    if (std::find(pendingWheels.begin(), pendingWheels.end(), w) == pendingWheels.end()) pendingWheels.push_back(w);
    structureDirty = true;
}

// Climbs from the wheel's own object towards the root, so the nearest body wins. A Rigidbody whose
// native_ is null is passed over, and null comes back when no ancestor has a live one.
BodyNative* PhysicsSystem::Impl::wheelBody(WheelCollider* w) const {
    for (const Transform* t = &w->transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb->native_) return nativeOf(rb);
    return nullptr;
}

// Searches the bodies' lists instead of the wheel's parents, so it still finds the wheel after its
// object was moved elsewhere in the hierarchy. The vehicle keeps its old wheel count until
// rebuildVehicle runs.
void PhysicsSystem::Impl::detachWheel(WheelCollider* w) {
    for (BodyNative* b : bodies) {
        auto it = std::find(b->wheels.begin(), b->wheels.end(), w);
        if (it != b->wheels.end()) {
            b->wheels.erase(it);
            b->wheelsDirty = true;
        }
    }
}

// Brings the wheel's world-space set-up into the body's frame: the point takes the full inverse
// pose, the two directions only its rotation.
PhysicsSystem::Impl::WheelGeometry PhysicsSystem::Impl::wheelGeometry(const BodyNative& b,
                                                                      const WheelCollider& w) const {
    btTransform inv = bodyPose(b).inverse();
    const Transform& t = w.transform();
    btVector3 top = inv * toBt(t.transformPoint(w.center));
    btMatrix3x3 rot = inv.getBasis();
    btVector3 down = rot * toBt(t.rotation() * Vec3::down());
    btVector3 axle = rot * toBt(t.rotation() * Vec3::left());
    return {top, down.normalized(), axle.normalized()};
}

void PhysicsSystem::Impl::rebuildVehicle(BodyNative& b) {
    // Cleared before the early return, so a body left without a vehicle does not stay dirty.
    b.wheelsDirty = false;
    b.vehicle.reset();
    if (b.wheels.empty() || b.kinematic) return;
    // Made once and kept across rebuilds, because each vehicle holds only a raw pointer to it.
    if (!b.raycaster) b.raycaster = std::make_unique<WheelRaycaster>(this, b.body.get());
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<CarVehicle>(tuning, b.body.get(), b.raycaster.get());
    // CarVehicle::updateFriction multiplies this by dt to find the pull the tyres must hold
    // against.
    b.vehicle->gravity = world->getGravity();
    b.vehicle->name = b.rb->gameObject().name;
    // Right is x, up is y and forward is z.
    b.vehicle->setCoordinateSystem(0, 1, 2);
    // Wheels are added in list order, so vehicle wheel i is b.wheels[i]. applyWheelInputs and
    // readWheels both index by that.
    for (WheelCollider* w : b.wheels) {
        WheelGeometry g = wheelGeometry(b, *w);
        btWheelInfo& info = b.vehicle->addWheel(g.connection, g.direction, g.axle, w->suspensionDistance, w->radius,
                                                tuning, g.connection.z() > 0);
        info.m_raycastInfo.m_suspensionLength = w->suspensionDistance;
    }
}

void PhysicsSystem::Impl::applyWheelInputs(BodyNative& b, float dt) {
    if (!b.vehicle) return;
    // A body with zero inverse mass counts as 1 kg, which avoids dividing by zero. For 1000 kg, a
    // spring of 35000 N/m becomes a stiffness of 35.
    float mass = b.body->getInvMass() > 0 ? 1.0f / b.body->getInvMass() : 1.0f;
    for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
        WheelCollider& w = *b.wheels[static_cast<size_t>(i)];
        btWheelInfo& info = b.vehicle->getWheelInfo(i);
        // Worked out anew each step, so a wheel object moved on the car takes effect without a
        // rebuild.
        WheelGeometry g = wheelGeometry(b, w);
        info.m_chassisConnectionPointCS = g.connection;
        info.m_wheelDirectionCS = g.direction;
        info.m_wheelAxleCS = g.axle;
        // The floor keeps the torque divisions below finite for a zero or negative radius.
        float r = std::max(w.radius, 0.01f);
        info.m_wheelsRadius = r;
        info.m_suspensionRestLength1 = std::max(w.suspensionDistance, 0.0f);
        // Travel equals the rest length, in centimetres: 0.2 m gives 20, so the spring can close
        // completely.
        info.m_maxSuspensionTravelCm = std::max(w.suspensionDistance, 0.0f) * 100.0f;
        // Bullet's spring and damper work per unit of chassis mass.
        info.m_suspensionStiffness = w.suspensionSpring / mass;
        info.m_wheelsDampingCompression = w.suspensionDamper / mass;
        info.m_wheelsDampingRelaxation = w.suspensionDamper / mass;
        info.m_maxSuspensionForce = w.maxSuspensionForce;
        info.m_frictionSlip = w.frictionSlip;
        info.m_rollInfluence = w.rollInfluence;
        info.m_steering = w.steerAngle * kDeg2Rad;
        // Bullet brakes only an undriven wheel and takes the brake as an
        // impulse limit per step; torque on both sides nets out here.
        float motor = w.motorTorque;
        float brake = std::max(w.brakeTorque, 0.0f);
        // With r = 0.5, motor 300 and brake 500 leave 200 Nm, or 400 N, which at dt = 0.02 is a
        // brake impulse of 8 N·s. Motor 300 against brake 100 gives an engine force of 400 N, and
        // motor -300 gives -400 N.
        if (brake >= std::fabs(motor)) {
            info.m_engineForce = 0;
            info.m_brake = (brake - std::fabs(motor)) / r * dt;
        } else {
            info.m_engineForce = (motor > 0 ? motor - brake : motor + brake) / r;
            info.m_brake = 0;
        }
    }
}

void PhysicsSystem::Impl::readWheels(BodyNative& b, float dt) {
    // Without a vehicle, as on a kinematic body, the wheels report no contact and no spin.
    if (!b.vehicle) {
        for (WheelCollider* w : b.wheels) {
            w->grounded_ = false;
            w->rpm_ = 0;
        }
        return;
    }
    for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
        WheelCollider& w = *b.wheels[static_cast<size_t>(i)];
        const btWheelInfo& info = b.vehicle->getWheelInfo(i);
        w.grounded_ = info.m_raycastInfo.m_isInContact;
        // Bullet turns the wheel by the ground speed along the body's forward.
        float revsPerSecond = dt > 0 ? info.m_deltaRotation / dt / (2 * kPi) : 0;
        // A turn of 0.2 rad in 0.02 s is 10 rad/s, about 1.59 turns a second or 95.5 rpm.
        w.rpm_ = revsPerSecond * 60.0f;
        w.spinDegrees_ = maths::wrap360(w.spinDegrees_ + revsPerSecond * 360.0f * dt);
        w.suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
        // Reset first, so a wheel in the air keeps nothing of its last contact.
        w.hit_ = WheelHit{};
        if (w.grounded_) {
            w.hit_.point = fromBt(info.m_raycastInfo.m_contactPointWS);
            w.hit_.normal = fromBt(info.m_raycastInfo.m_contactNormalWS);
            // The same cap that gatherGripRows puts on the load when it sets the tyre's limit.
            w.hit_.force = std::min(info.m_wheelsSuspensionForce, info.m_maxSuspensionForce);
            w.hit_.collider = nullptr;
            auto* rc = static_cast<WheelRaycaster*>(b.raycaster.get());
            // Entry i belongs to the i-th ray. The size check covers a read with no rays cast
            // since the last clear.
            if (i < static_cast<int>(rc->lastHits.size()) && rc->lastHits[static_cast<size_t>(i)])
                w.hit_.collider = rc->lastHits[static_cast<size_t>(i)]->collider;
        }
        btVector3 centre = info.m_raycastInfo.m_hardPointWS +
            info.m_raycastInfo.m_wheelDirectionWS * info.m_raycastInfo.m_suspensionLength;
        w.posePosition_ = fromBt(centre);
        // Rightmost acts first: spin about the axle, then steering, then the object's rotation. In
        // another order the spin axis would not follow the steering.
        w.poseRotation_ = (w.transform().rotation() * Quat::angleAxis(w.steerAngle, Vec3::up()) *
                           Quat::angleAxis(w.spinDegrees_, Vec3::right()))
                              .normalized();
        w.poseValid_ = true;
    }
    // castRay only appends, so old entries would shift the next step's hits onto the wrong wheels.
    if (auto* rc = static_cast<WheelRaycaster*>(b.raycaster.get())) rc->lastHits.clear();
}

void* PhysicsSystem::Impl::WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                                   btVehicleRaycasterResult& result) {
    RayCollector cb(impl, false, 0xffffffffu, from, to);
    // The ray starts at the car itself, whose own shapes could otherwise be taken for ground.
    cb.skip = self;
    impl->world->rayTest(from, to, cb);
    const RayCollector::Found* best = nullptr;
    for (auto& f : cb.found)
        if (!best || f.fraction < best->fraction) best = &f;
    // A miss is stored as null too, which keeps one entry per ray.
    lastHits.push_back(best ? best->leaf : nullptr);
    if (!best) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, best->fraction);
    result.m_hitNormalInWorld = best->normal.normalized();
    // Bullet derives the suspension length from this: a ray of 0.55 m hit at 0.8 runs 0.44 m, and
    // less a radius of 0.35 m leaves 0.09 m.
    result.m_distFraction = best->fraction;
    return const_cast<btCollisionObject*>(best->object);
}

// --- registration ---------------------------------------------------------

void PhysicsSystem::addWheel(WheelCollider* w) {
    w->system_ = this;
    w->registered_ = true;
    impl_->queueWheel(w);
}

void PhysicsSystem::removeWheel(WheelCollider* w) {
    w->registered_ = false;
    // Drops a wheel that is still queued, so no pointer to it stays behind.
    impl_->pendingWheels.erase(std::remove(impl_->pendingWheels.begin(), impl_->pendingWheels.end(), w),
                               impl_->pendingWheels.end());
    impl_->detachWheel(w);
    // Rebuilt at once, since the old vehicle still counts the erased wheel and its indices would
    // run past b.wheels.
    for (BodyNative* b : impl_->bodies)
        if (b->wheelsDirty) impl_->rebuildVehicle(*b);
    w->grounded_ = false;
    w->rpm_ = 0;
}

}  // namespace curbside
