// The cars' tyre grip, in place of the ray-cast vehicle's own friction: every
// wheel's side and brake impulses are worked out in a few sweeps against the
// body's current velocity (so four wheels do not each cancel the whole slide
// and overshoot, which rocks a car standing still), and the tangential pull of
// this step's gravity is included, so a braked car stays put.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

void CarVehicle::updateFriction(btScalar dt) {
    btRigidBody& body = *getRigidBody();
    const int n = getNumWheels();
    if (n == 0 || body.getInvMass() == 0) return;
    struct Row {
        btVector3 rel, relRoll, side, fwd;
        btScalar maxImpulse, brake, sideSum = 0, fwdSum = 0;
        bool driven;
    };
    Row rows[16];
    int count = 0;
    int index[16];
    const btVector3 com = body.getCenterOfMassPosition();
    const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    for (int i = 0; i < n && count < 16; ++i) {
        btWheelInfo& w = m_wheelInfo[i];
        w.m_skidInfo = 1;
        if (!w.m_raycastInfo.m_isInContact) continue;
        const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
        btVector3 axle = -w.m_worldTransform.getBasis().getColumn(getRightAxis());
        axle -= normal * normal.dot(axle);
        if (axle.length2() < 1e-8f) continue;
        axle.normalize();
        Row& r = rows[count];
        r.rel = w.m_raycastInfo.m_contactPointWS - com;
        r.relRoll = r.rel - up * (up.dot(r.rel) * (1 - w.m_rollInfluence));
        r.side = axle;
        r.fwd = normal.cross(axle).normalized();
        r.maxImpulse = std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce) * dt * w.m_frictionSlip;
        r.driven = w.m_engineForce != 0;
        r.brake = w.m_brake;
        r.sideSum = r.fwdSum = 0;
        index[count] = i;
        ++count;
    }
    if (count == 0) return;

    auto effectiveMass = [&](const btVector3& rel, const btVector3& dir) {
        btVector3 rxd = rel.cross(dir);
        btScalar denom = body.getInvMass() + rxd.dot(body.getInvInertiaTensorWorld() * rxd);
        return denom > 0 ? 1 / denom : btScalar(0);
    };
    const btVector3 pull = gravity * dt;  // added to the body's velocity after this
    auto contactVelocity = [&](const btVector3& rel) {
        return body.getVelocityInLocalPoint(rel) + (body.getFlags() & BT_DISABLE_WORLD_GRAVITY ? btVector3(0, 0, 0) : pull);
    };

    // Drive first: it is a push, limited by what the tyre can take.
    for (int k = 0; k < count; ++k) {
        Row& r = rows[k];
        if (!r.driven) continue;
        btScalar want = m_wheelInfo[index[k]].m_engineForce * dt;
        btScalar got = std::clamp(want, -r.maxImpulse, r.maxImpulse);
        if (std::fabs(got) < std::fabs(want)) m_wheelInfo[index[k]].m_skidInfo = got / want;
        r.fwdSum = got;
        body.applyImpulse(r.fwd * got, r.rel);
    }
    for (int sweep = 0; sweep < 6; ++sweep) {
        for (int k = 0; k < count; ++k) {
            Row& r = rows[k];
            if (!r.driven && r.brake > 0) {
                btScalar v = contactVelocity(r.rel).dot(r.fwd);
                btScalar next = std::clamp(r.fwdSum - v * effectiveMass(r.rel, r.fwd), -r.brake, r.brake);
                next = std::clamp(next, -r.maxImpulse, r.maxImpulse);
                body.applyImpulse(r.fwd * (next - r.fwdSum), r.rel);
                r.fwdSum = next;
            }
            btScalar sideLimit = std::sqrt(std::max(btScalar(0), r.maxImpulse * r.maxImpulse - r.fwdSum * r.fwdSum));
            btScalar v = contactVelocity(r.rel).dot(r.side);
            btScalar next = std::clamp(r.sideSum - v * effectiveMass(r.rel, r.side), -sideLimit, sideLimit);
            if (sideLimit > 0 && std::fabs(next) >= sideLimit) m_wheelInfo[index[k]].m_skidInfo = 0.5f;
            // Side grip acts lower than the contact when roll influence is small: less body roll.
            body.applyImpulse(r.side * (next - r.sideSum), r.relRoll);
            r.sideSum = next;
        }
    }
}

} // namespace curbside
