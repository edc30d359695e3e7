#pragma once
// The player's car: engine, automatic gearbox, brakes and speed-sensitive
// steering over the WheelColliders under its Rigidbody, as its VehicleTuning
// says. Input comes from one VehicleInputSource per step. Disabling the
// component takes the input away (the car rolls out under its drag); the
// engine keeps its state.
// The engine is heard through an EngineSound the controller adds to its object.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/vehicle/VehicleInputSource.h"
#include "platform/vehicle/VehicleTuning.h"

namespace curbside {

class EngineSound;
class Rigidbody;
class WheelCollider;

class VehicleController : public Behaviour {
public:
    enum class EngineState { Stopped, Starting, Running };

    VehicleTuning tuning;

    // --- wheels, taken once at start: found under the body when all three
    // are left empty. A wheel destroyed later reads as null here and drops out.
    std::vector<Ref<WheelCollider>> steeredWheels;  ///< front
    std::vector<Ref<WheelCollider>> drivenWheels;   ///< front wheel drive by default
    std::vector<Ref<WheelCollider>> rearWheels;     ///< take the handbrake

    /// Starts a stopped engine (running after tuning.engineStartTime) or stops
    /// a running one. A call while the engine is starting is ignored.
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
    float forwardSpeed() const;         ///< m/s
    int gear() const { return gear_; }  ///< -1 reverse, 0 neutral, 1.. forward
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
    /// Every wheel once, in the order torque is handed out: the steered
    /// wheels, then the other driven ones, then the other rear ones.
    struct Wheel {
        Ref<WheelCollider> collider;
        bool driven = false;
        bool rear = false;
    };
    /// What reaches the engine and the brakes once the gearbox has had its say.
    struct Pedals {
        float throttle = 0;
        float brake = 0;
    };

    void findWheels();
    void listWheels();
    void applyInput(const VehicleInput& in, float dt);
    Pedals selectGear(const VehicleInput& in, float v, bool running, float wheelRpm);
    float driveTorque(float v, bool running, float wheelRpm, float throttle);
    void applyDrive(float drive, float handbrake);
    void applyBrakes(const Pedals& pedals, float handbrake, float v, bool running);
    void steer(float input, float v, float dt);
    void releaseWheels();
    float drivenWheelRpm() const;
    int drivenWheelCount() const;
    const WheelCollider* firstDrivenWheel() const;

    Rigidbody* body_ = nullptr;
    Ref<EngineSound> sound_;
    VehicleInputSource* source_ = nullptr;
    std::unique_ptr<VehicleInputSource> owned_;
    std::vector<Wheel> wheels_;
    EngineState state_ = EngineState::Stopped;
    double startedAt_ = 0;
    int gear_ = 0;
    float engineRpm_ = 0;
    float currentSteer_ = 0;
    float wheelbase_ = 2.6f;
    VehicleInput last_;
};

}  // namespace curbside
