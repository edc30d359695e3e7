#pragma once
// A person at the controls: the on-screen controls, steered the way
// VehicleSettings says at every step (buttons, device tilt or the wheel),
// plus the "Vertical" and "Horizontal" axes and the "Jump" button (keyboard,
// gamepad) for pedals, steering and handbrake. The brake pedal pressed at a
// standstill selects reverse, as in most phone driving games; a press that
// braked the car to a stop reverses only once held there a moment, so a
// stop does not turn into a back-up. Gas pressed while reversing works the
// same way the other way round. Keys and on-screen pedals are all or
// nothing, so the gas they give presses in over a fraction of a second: a
// short tap moves the car a short way.
//
// The hooks default to the input system; tests and replays replace them.
#include <functional>
#include <string_view>

#include "platform/vehicle/VehicleInputSource.h"

namespace curbside {

class DrivingControlsModel;

class PersonInputSource : public VehicleInputSource {
public:
    explicit PersonInputSource(DrivingControlsModel* controls = nullptr) : controls_(controls) {}

    std::function<float(std::string_view)> axis;   ///< named axis in -1..1; empty = Input::getAxis
    std::function<bool(std::string_view)> button;  ///< named button held; empty = Input::getButton
    std::function<float()> tilt;                   ///< device tilt -1..1; empty = Input::tilt

    /// Tilt that gives full lock.
    float fullTilt = 0.6f;

    /// Below this speed (m/s, either way) a fresh press of the brake pedal
    /// turns into reverse (and of the gas, back into drive).
    float reverseBelowSpeed = 0.5f;
    /// A press that braked the car down to reverseBelowSpeed turns into the
    /// other direction once held this long below it (s).
    float directionHoldTime = 0.4f;
    /// Seconds the gas takes to press in from nothing to full, and to let go.
    /// The input's own value is the most it reaches.
    float throttleRiseTime = 0.5f;
    float throttleFallTime = 0.1f;

    /// Keys and on-screen arrows steer all or nothing, so at speed their
    /// lock is cut to what keeps a turn within this sideways pull (m/s^2).
    /// The on-screen wheel and tilt steer by degrees and are left alone.
    float keySteerGrip = 7.0f;

    void setControls(DrivingControlsModel* controls) { controls_ = controls; }
    DrivingControlsModel* controls() const { return controls_; }

    VehicleInput read(const VehicleState& state) override;

private:
    /// Which way the pedals push: gas or brake, turned into throttle
    /// forward or back, or brake, as the car's motion and this press say.
    VehicleInput pedals(float gas, float brake, const VehicleState& state);
    float rampThrottle(float want, float dt);

    DrivingControlsModel* controls_;
    bool reversing_ = false;
    bool stopping_ = false;  // the pedal held now is braking the car, not driving it
    float stillFor_ = 0;     // s that press has held the car below reverseBelowSpeed
    float throttle_ = 0;     // the gas as pressed in so far, 0..1
};

}  // namespace curbside
