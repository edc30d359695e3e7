/*
 * Each read() merges axes, buttons and the on-screen model into one VehicleInput. It also advances
 * that model by the step's dt, so a second call in the same step would sweep the steering twice.
 * reversing_ carries the direction choice from one call to the next.
 */
#include "platform/vehicle/PersonInputSource.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/vehicle/DrivingControlsModel.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside {

VehicleInput PersonInputSource::read(const VehicleState& state) {
    float vertical = axis ? axis("Vertical") : Input::getAxis("Vertical");
    float horizontal = axis ? axis("Horizontal") : Input::getAxis("Horizontal");
    bool jump = button ? button("Jump") : Input::getButton("Jump");

    // The lock (as a share of full) that turns at keySteerGrip at this speed.
    const float v2 = state.forwardSpeed * state.forwardSpeed;
    float keyShare = 1;
    if (v2 > 1e-3f && state.steerLimit > 0) {
        // Sideways pull is v²/r and tan(angle) is wheelbase/r. At 10 m/s with a 2.5 m wheelbase
        // and a grip of 7 this gives atan(0.175), about 10 degrees, or a third of a 30 degree
        // limit.
        const float turnDeg = std::atan(state.wheelbase * keySteerGrip / v2) * kRad2Deg;
        keyShare = std::clamp(turnDeg / state.steerLimit, 0.0f, 1.0f);
    }

    float steer = 0;
    if (controls_) controls_->update(state.dt);
    // The settings are class-wide and may change between any two steps.
    if (VehicleSettings::steerByWheel) {
        if (controls_) steer = controls_->wheelSteer();
    } else if (VehicleSettings::steerByAccelerometer) {
        float t = tilt ? tilt() : Input::tilt();
        steer = fullTilt > 0 ? t / fullTilt : t;
    } else if (controls_) {
        steer = controls_->buttonSteer() * keyShare;
    }
    horizontal *= keyShare;

    float gas = std::max(vertical, 0.0f);
    float brake = std::max(-vertical, 0.0f);
    bool handbrake = jump;
    if (controls_) {
        if (controls_->gasHeld) gas = 1;
        if (controls_->brakeHeld) brake = 1;
        handbrake = handbrake || controls_->handbrakeHeld;
    }

    VehicleInput in;
    in.steer = std::clamp(steer + horizontal, -1.0f, 1.0f);
    in.handbrake = handbrake ? 1.0f : 0.0f;
    if (gas > 0) {
        reversing_ = false;
        in.throttle = std::min(gas, 1.0f);
    } else if (brake > 0) {
        // Once slow enough, the brake becomes throttle in reverse and stays so on later steps,
        // whatever the speed, until gas clears reversing_. Gas wins when both are held.
        if (reversing_ || state.forwardSpeed < reverseBelowSpeed) {
            reversing_ = true;
            in.throttle = std::min(brake, 1.0f);
        } else {
            in.brake = std::min(brake, 1.0f);
        }
    }
    in.reverse = reversing_;
    return in;
}

} // namespace curbside
