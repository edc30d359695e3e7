#pragma once
// A person at the controls: the on-screen controls, steered the way
// VehicleSettings says at every step (buttons, device tilt or the wheel),
// plus the "Vertical" and "Horizontal" axes and the "Jump" button (keyboard,
// gamepad) for pedals, steering and handbrake. The brake pedal held at a
// standstill selects reverse, as in most phone driving games.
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

    std::function<float(std::string_view)> axis;    ///< named axis in -1..1; empty = Input::getAxis
    std::function<bool(std::string_view)> button;   ///< named button held; empty = Input::getButton
    std::function<float()> tilt;                    ///< device tilt -1..1; empty = Input::tilt

    /// Tilt that gives full lock.
    float fullTilt = 0.6f;

    /// Below this forward speed (m/s) the brake pedal turns into reverse.
    float reverseBelowSpeed = 0.5f;

    /// Keys and on-screen arrows steer all or nothing, so at speed their
    /// lock is cut to what keeps a turn within this sideways pull (m/s^2).
    /// The on-screen wheel and tilt steer by degrees and are left alone.
    float keySteerGrip = 7.0f;

    void setControls(DrivingControlsModel* controls) { controls_ = controls; }
    DrivingControlsModel* controls() const { return controls_; }

    VehicleInput read(const VehicleState& state) override;

private:
    DrivingControlsModel* controls_;
    bool reversing_ = false;
};

} // namespace curbside
