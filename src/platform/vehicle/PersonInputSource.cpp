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

    VehicleInput in = pedals(std::min(gas, 1.0f), std::min(brake, 1.0f), state);
    in.steer = std::clamp(steer + horizontal, -1.0f, 1.0f);
    in.handbrake = handbrake ? 1.0f : 0.0f;
    return in;
}

VehicleInput PersonInputSource::pedals(float gas, float brake, const VehicleState& state) {
    // The pedal held: gas drives forward, brake backward, but either one
    // pressed against the car's motion brakes it first.
    const float pedal = gas > 0 ? gas : brake;
    const bool wantBack = gas <= 0 && brake > 0;
    if (pedal <= 0) {
        stopping_ = false;
        stillFor_ = 0;
    } else if (wantBack != reversing_) {
        const float against = reversing_ ? -state.forwardSpeed : state.forwardSpeed;
        if (against >= reverseBelowSpeed) {
            stopping_ = true;
            stillFor_ = 0;
        } else if (stopping_) {
            stillFor_ += state.dt;
        }
        // A fresh press near a standstill changes direction at once; one
        // that has just stopped the car waits until it has held it a moment.
        if (against < reverseBelowSpeed && (!stopping_ || stillFor_ >= directionHoldTime)) {
            reversing_ = wantBack;
            stopping_ = false;
            stillFor_ = 0;
        }
    }

    VehicleInput in;
    in.reverse = reversing_;
    const bool driving = pedal > 0 && wantBack == reversing_;
    if (pedal > 0 && !driving) {
        throttle_ = 0;  // off the gas at once to brake
        in.brake = pedal;
    } else {
        in.throttle = rampThrottle(pedal, state.dt);
    }
    return in;
}

float PersonInputSource::rampThrottle(float want, float dt) {
    const float up = throttleRiseTime > 0 ? dt / throttleRiseTime : 1.0f;
    const float down = throttleFallTime > 0 ? dt / throttleFallTime : 1.0f;
    throttle_ = want > throttle_ ? std::min(want, throttle_ + up) : std::max(want, throttle_ - down);
    return throttle_;
}

}  // namespace curbside
