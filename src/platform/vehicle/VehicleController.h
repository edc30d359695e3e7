#pragma once
// The player's car: engine, automatic gearbox, brakes and speed-sensitive
// steering over the WheelColliders under its Rigidbody. Input comes from one
// VehicleInputSource per step. Disabling the component takes the input away
// (the car rolls out under its drag); the engine keeps its state.
// The engine is heard through an EngineSound the controller adds to its object.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/vehicle/VehicleInputSource.h"

namespace curbside {

class EngineSound;
class Rigidbody;
class WheelCollider;

class VehicleController : public Behaviour {
public:
    enum class EngineState { Stopped, Starting, Running };

    // --- engine and gearbox
    float engineStartTime = 1.0f;        ///< s from ToggleEngine to running
    float maxEngineTorque = 190.0f;      ///< Nm at the crank
    float idleRpm = 800.0f;
    float maxRpm = 6500.0f;              ///< rev limiter: no drive above this
    float shiftUpRpm = 5200.0f;
    float shiftDownRpm = 2200.0f;
    std::vector<float> gearRatios{3.4f, 2.1f, 1.45f, 1.1f, 0.87f};  ///< forward gears
    float reverseRatio = 3.2f;
    float finalDrive = 3.9f;
    float reverseTopSpeedKmh = 25.0f;
    float throttleCurve = 1.6f;          ///< input^curve: fine control at small pedal travel

    // --- brakes
    float maxBrakeTorque = 2200.0f;      ///< Nm per wheel at full pedal
    float handbrakeTorque = 3500.0f;     ///< Nm per rear wheel
    float engineBrakeDecel = 0.7f;       ///< m/s^2 the engine slows the car by off throttle (as brake torque on the driven wheels)
    float holdSpeed = 0.2f;              ///< m/s under which a car with no pedal held is held still
    float holdBrakeTorque = 900.0f;      ///< Nm per wheel for that hold

    // --- steering
    float maxSteerAngle = 38.0f;         ///< degrees at standstill
    float highSpeedSteerAngle = 8.0f;    ///< degrees at highSpeedForSteer and above
    float highSpeedForSteer = 30.0f;     ///< m/s
    float steerSpeed = 160.0f;           ///< how fast the wheels turn toward the demand (degrees/s)
    float steerReturnSpeed = 420.0f;     ///< how fast they come back toward the centre (degrees/s)

    // --- wheels; found under the body at start when left empty
    std::vector<WheelCollider*> steeredWheels;  ///< front
    std::vector<WheelCollider*> drivenWheels;   ///< front wheel drive by default
    std::vector<WheelCollider*> rearWheels;     ///< take the handbrake

    /// Starts a stopped engine (running after engineStartTime) or stops a
    /// running one. A call while the engine is starting is ignored.
    void ToggleEngine();
    bool engineRunning() const;
    bool engineStarting() const;
    EngineState engineState() const;
    /// 0..1 through start-up; 1 once running, 0 when stopped.
    float engineStartProgress() const;
    /// The engine's hum, added at awake unless the object already had one.
    EngineSound* engineSound() const { return sound_.get(); }

    void setInputSource(VehicleInputSource* source) { source_ = source; }
    /// Takes ownership of the source.
    void setInputSource(std::unique_ptr<VehicleInputSource> source);
    VehicleInputSource* inputSource() const { return source_; }

    /// Signed speed along the car's forward, km/h.
    float speedKmh() const;
    float forwardSpeed() const;          ///< m/s
    int gear() const { return gear_; }   ///< -1 reverse, 0 neutral, 1.. forward
    float engineRpm() const { return engineRpm_; }
    /// The input applied at the last step (zero while disabled).
    const VehicleInput& lastInput() const { return last_; }
    Rigidbody* body() const { return body_; }
    /// The most the front wheels turn at `speed` m/s (degrees).
    float steerLimitAt(float speed) const;
    /// Front axle to rear axle (m), from the wheels found at start.
    float wheelbase() const { return wheelbase_; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    void findWheels();
    void applyInput(const VehicleInput& in, float dt);
    void releaseWheels();
    float drivenWheelRpm() const;

    Rigidbody* body_ = nullptr;
    Ref<EngineSound> sound_;
    VehicleInputSource* source_ = nullptr;
    std::unique_ptr<VehicleInputSource> owned_;
    EngineState state_ = EngineState::Stopped;
    double startedAt_ = 0;
    int gear_ = 0;
    float engineRpm_ = 0;
    float currentSteer_ = 0;
    float wheelbase_ = 2.6f;
    VehicleInput last_;
};

} // namespace curbside
