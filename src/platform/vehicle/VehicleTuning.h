#pragma once
// How a car drives: engine, gearbox, brakes and steering, as plain numbers.
// The defaults are a small town car; each vehicle's own values live with the
// game's content. The controller reads these every step and keeps its
// running state (gear, engine speed, wheel angle) apart from them.
#include <vector>

namespace curbside {

struct VehicleTuning {
    // --- engine and gearbox
    float engineStartTime = 1.0f;    ///< s from ToggleEngine to running
    float maxEngineTorque = 190.0f;  ///< Nm at the crank
    float idleRpm = 800.0f;          ///< rpm
    float maxRpm = 6500.0f;          ///< rpm, rev limiter: no drive above this
    float shiftUpRpm = 5200.0f;      ///< rpm
    float shiftDownRpm = 2200.0f;    ///< rpm, checked against the next gear down
    /// Forward gears, engine turns per wheel turn before the final drive (ratio, no unit).
    std::vector<float> gearRatios{3.4f, 2.1f, 1.45f, 1.1f, 0.87f};
    float reverseRatio = 3.2f;         ///< ratio (no unit), as the forward gears
    float finalDrive = 3.9f;           ///< ratio (no unit), after every gear
    float reverseTopSpeedKmh = 11.0f;  ///< km/h: a brisk walk, quick enough to back into a bay
    float throttleCurve = 1.6f;        ///< exponent (no unit): input^curve gives fine control at small pedal travel

    // --- brakes
    float maxBrakeTorque = 2200.0f;   ///< Nm per wheel at full pedal
    float handbrakeTorque = 3500.0f;  ///< Nm per rear wheel
    float engineBrakeDecel =
        0.5f;  ///< m/s^2 the engine slows the car by off throttle (as brake torque on the driven wheels): low, so a let-go car rolls on
    float holdSpeed = 0.2f;          ///< m/s under which a car with no pedal held is held still
    float holdBrakeTorque = 900.0f;  ///< Nm per wheel for that hold

    // --- steering
    float maxSteerAngle = 38.0f;       ///< degrees at standstill
    float highSpeedSteerAngle = 8.0f;  ///< degrees at highSpeedForSteer and above
    float highSpeedForSteer = 30.0f;   ///< m/s
    float steerSpeed = 160.0f;         ///< degrees/s the wheels turn toward the demand
    float steerReturnSpeed = 420.0f;   ///< degrees/s they come back toward the centre

    bool operator==(const VehicleTuning&) const = default;
};

}  // namespace curbside
