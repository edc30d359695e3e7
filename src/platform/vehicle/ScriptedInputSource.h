#pragma once
// Input from code: either a fixed value set by the caller, or a function of
// the car's state (tests, cut-scenes, the autopilot).
#include <functional>

#include "platform/vehicle/VehicleInputSource.h"

namespace curbside {

class ScriptedInputSource : public VehicleInputSource {
public:
    ScriptedInputSource() = default;
    explicit ScriptedInputSource(std::function<VehicleInput(const VehicleState&)> fn) : fn_(std::move(fn)) {}

    /// Input used while no function is set.
    VehicleInput value;
    void setFunction(std::function<VehicleInput(const VehicleState&)> fn) { fn_ = std::move(fn); }

    VehicleInput read(const VehicleState& state) override { return fn_ ? fn_(state) : value; }

private:
    std::function<VehicleInput(const VehicleState&)> fn_;
};

}  // namespace curbside
