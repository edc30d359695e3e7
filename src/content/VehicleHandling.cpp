#include "content/VehicleHandling.h"

#include <algorithm>
#include <array>

#include "content/VehicleLooks.h"

namespace curbside::content {

namespace {

// Each dearer vehicle is faster and quicker off the line than the one before;
// the 4x4 and the sports car turn tightest (the 4x4's bigger lock makes up
// for its length), the long cab widest. The stronger the pull, the more
// progressive the gas (throttleCurve), so that a short tap moves every car
// about the same short way. What is not set here is the controller's default.
const std::array<VehicleHandling, kVehicleCount> kHandling{{
    {.massKg = 1100,
     .drag = 0.05f,
     .tyreGrip = 1.7f,
     .drive = {.maxEngineTorque = 240, .throttleCurve = 1.0f, .maxSteerAngle = 38}},  // Hatch
    {.massKg = 1350,
     .drag = 0.05f,
     .tyreGrip = 1.7f,
     .drive = {.maxEngineTorque = 340, .throttleCurve = 1.05f, .maxSteerAngle = 38}},  // City Cab
    {.massKg = 1700,
     .drag = 0.06f,
     .tyreGrip = 2.0f,
     .drive = {.maxEngineTorque = 580, .throttleCurve = 1.1f, .maxSteerAngle = 50}},  // Ranger 4x4
    {.massKg = 1250,
     .drag = 0.05f,
     .tyreGrip = 2.0f,
     .drive = {.maxEngineTorque = 390, .throttleCurve = 1.2f, .maxSteerAngle = 48}},  // Comet GT
}};

}  // namespace

const VehicleHandling& vehicleHandling(int index) {
    return kHandling[static_cast<size_t>(std::clamp(index, 0, kVehicleCount - 1))];
}

}  // namespace curbside::content
