#pragma once
#include "platform/vehicle/VehicleInput.h"

namespace curbside {

/// Where a VehicleController takes its input from, once per physics step.
class VehicleInputSource {
public:
    virtual ~VehicleInputSource() = default;
    virtual VehicleInput read(const VehicleState& state) = 0;
};

}  // namespace curbside
