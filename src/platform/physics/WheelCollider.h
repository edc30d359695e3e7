#pragma once
// A wheel on a child object of a car body. It casts down along the object's
// -y from its position (plus `center`), springs on its suspension and drives,
// brakes and steers the body it belongs to. Wheel forward is the object's +z.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class PhysicsSystem;
class Collider;

struct WheelHit {
    Vec3 point;   ///< contact on the ground (world)
    Vec3 normal;  ///< ground normal
    Collider* collider = nullptr;
    float force = 0;  ///< suspension force at the contact (N)
};

class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    // --- set-up (read whenever the wheel joins a body; changes after that are picked up each step)
    float radius = 0.35f;                 ///< m
    Vec3 center;                          ///< top of the suspension, local to the wheel's object (m)
    float suspensionDistance = 0.2f;      ///< travel from full compression to full extension (m)
    float suspensionSpring = 35000.0f;    ///< N/m
    float suspensionDamper = 4500.0f;     ///< N·s/m
    float maxSuspensionForce = 60000.0f;  ///< N
    float frictionSlip = 1.05f;           ///< tyre grip: friction force per unit of load (about 1 on a dry road)
    float rollInfluence = 0.1f;  ///< 0 = side forces act at the centre of mass (no body roll), 1 = at the contact

    // --- drive, set by a car controller every step
    float motorTorque = 0;  ///< Nm, positive drives forward
    float brakeTorque = 0;  ///< Nm, never negative
    float steerAngle = 0;   ///< degrees about the body's up, positive turns right

    /// Rotation rate in revolutions per minute; positive while rolling forward.
    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& hit) const;
    /// Where the wheel's mesh belongs: centre and rotation, spin and steering included.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    /// Current suspension length, 0 = fully compressed (m).
    float suspensionLength() const { return suspensionLength_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<WheelCollider>(*this); }

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    bool registered_ = false;
    float rpm_ = 0;
    bool grounded_ = false;
    float spinDegrees_ = 0;
    float suspensionLength_ = 0;
    bool poseValid_ = false;
    Vec3 posePosition_;
    Quat poseRotation_;
    WheelHit hit_;
};

}  // namespace curbside
