// The cars' tyre grip, in place of the ray-cast vehicle's own friction: every
// wheel's side and brake impulses are worked out in a few sweeps against the
// body's current velocity (so four wheels do not each cancel the whole slide
// and overshoot, which rocks a car standing still), and the tangential pull of
// this step's gravity is included, so a braked car stays put.
#include "platform/physics/TyreModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

/// One wheel on the ground, as the solve sees it (world space).
struct CarVehicle::GripRow {
    btVector3 rel, relRoll, side,
        fwd;  // contact from the centre of mass; where side grip acts; axle and rolling direction on the ground
    btScalar maxImpulse, brake, sideSum = 0, fwdSum = 0;
    bool driven;
    btWheelInfo* wheel;
};

namespace {

btScalar effectiveMass(const btRigidBody& body, const btVector3& rel, const btVector3& dir) {
    btVector3 rxd = rel.cross(dir);
    btScalar denom = body.getInvMass() + rxd.dot(body.getInvInertiaTensorWorld() * rxd);
    return denom > 0 ? 1 / denom : btScalar(0);
}

}  // namespace

void CarVehicle::updateFriction(btScalar dt) {
    btRigidBody& body = *getRigidBody();
    if (getNumWheels() == 0 || body.getInvMass() == 0) return;
    GripRow rows[kMaxGripWheels];
    const int count = gatherGripRows(dt, rows);
    if (count == 0) return;
    // Added to the body's velocity after this, so part of what the tyres hold against.
    const btVector3 pull = body.getFlags() & BT_DISABLE_WORLD_GRAVITY ? btVector3(0, 0, 0) : gravity * dt;
    drive(rows, count, dt);
    grip(rows, count, pull);
}

int CarVehicle::gatherGripRows(btScalar dt, GripRow* rows) {
    btRigidBody& body = *getRigidBody();
    const int n = getNumWheels();
    int count = 0;
    const btVector3 com = body.getCenterOfMassPosition();
    const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    int i = 0;
    for (; i < n && count < kMaxGripWheels; ++i) {
        btWheelInfo& w = m_wheelInfo[i];
        w.m_skidInfo = 1;
        if (!w.m_raycastInfo.m_isInContact) continue;
        const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
        btVector3 axle = -w.m_worldTransform.getBasis().getColumn(getRightAxis());
        axle -= normal * normal.dot(axle);
        if (axle.length2() < 1e-8f) continue;
        axle.normalize();
        GripRow& r = rows[count];
        r.rel = w.m_raycastInfo.m_contactPointWS - com;
        r.relRoll = r.rel - up * (up.dot(r.rel) * (1 - w.m_rollInfluence));
        r.side = axle;
        r.fwd = normal.cross(axle).normalized();
        r.maxImpulse = std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce) * dt * w.m_frictionSlip;
        r.driven = w.m_engineForce != 0;
        r.brake = w.m_brake;
        r.sideSum = r.fwdSum = 0;
        r.wheel = &w;
        ++count;
    }
    for (; i < n && !warnedPastLimit_; ++i) {
        if (!m_wheelInfo[i].m_raycastInfo.m_isInContact) continue;
        warnedPastLimit_ = true;
        Log::warning("'" + name + "' has more than " + std::to_string(kMaxGripWheels) +
                     " wheels on the ground: the ones past that give no grip");
    }
    return count;
}

void CarVehicle::drive(GripRow* rows, int count, btScalar dt) {
    // Drive first: it is a push, limited by what the tyre can take.
    btRigidBody& body = *getRigidBody();
    for (int k = 0; k < count; ++k) {
        GripRow& r = rows[k];
        if (!r.driven) continue;
        btScalar want = r.wheel->m_engineForce * dt;
        btScalar got = std::clamp(want, -r.maxImpulse, r.maxImpulse);
        if (std::fabs(got) < std::fabs(want)) r.wheel->m_skidInfo = got / want;
        r.fwdSum = got;
        body.applyImpulse(r.fwd * got, r.rel);
    }
}

void CarVehicle::grip(GripRow* rows, int count, const btVector3& pull) {
    btRigidBody& body = *getRigidBody();
    auto contactVelocity = [&](const btVector3& rel) { return body.getVelocityInLocalPoint(rel) + pull; };
    for (int sweep = 0; sweep < kGripSweeps; ++sweep) {
        for (int k = 0; k < count; ++k) {
            GripRow& r = rows[k];
            // Brake on an undriven wheel, then side grip from what the brake leaves of the tyre.
            if (!r.driven && r.brake > 0) {
                btScalar v = contactVelocity(r.rel).dot(r.fwd);
                btScalar next = std::clamp(r.fwdSum - v * effectiveMass(body, r.rel, r.fwd), -r.brake, r.brake);
                next = std::clamp(next, -r.maxImpulse, r.maxImpulse);
                body.applyImpulse(r.fwd * (next - r.fwdSum), r.rel);
                r.fwdSum = next;
            }
            btScalar sideLimit = std::sqrt(std::max(btScalar(0), r.maxImpulse * r.maxImpulse - r.fwdSum * r.fwdSum));
            btScalar v = contactVelocity(r.rel).dot(r.side);
            btScalar next = std::clamp(r.sideSum - v * effectiveMass(body, r.rel, r.side), -sideLimit, sideLimit);
            if (sideLimit > 0 && std::fabs(next) >= sideLimit) r.wheel->m_skidInfo = 0.5f;
            // Side grip acts lower than the contact when roll influence is small: less body roll.
            body.applyImpulse(r.side * (next - r.sideSum), r.relRoll);
            r.sideSum = next;
        }
    }
}

}  // namespace curbside
