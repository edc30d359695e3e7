#pragma once
// One step's worth of driving input, whoever gives it: a person, a script or
// the autopilot.

namespace curbside {

struct VehicleInput {
    float throttle = 0;    ///< 0..1, drives in the direction of the selected gear
    float brake = 0;       ///< 0..1, service brake on all wheels
    float steer = 0;       ///< -1 (full left) .. 1 (full right)
    float handbrake = 0;   ///< 0..1, locks the rear wheels
    bool reverse = false;  ///< selects reverse; throttle then drives backward
};

/// What an input source may look at when it decides (read-only).
struct VehicleState {
    float forwardSpeed = 0;  ///< m/s along the car's forward, negative when rolling back
    float speedKmh = 0;      ///< the same in km/h
    bool engineRunning = false;
    int gear = 0;            ///< -1 reverse, 0 neutral, 1.. forward gears
    float dt = 0;            ///< length of the step the input is for (s)
    float steerLimit = 38;   ///< the most the front wheels turn at this speed (degrees)
    float wheelbase = 2.6f;  ///< m
};

}  // namespace curbside
