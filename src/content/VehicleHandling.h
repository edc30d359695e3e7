#pragma once
// How the four vehicles drive, in the garage's order: the body, the tyres and
// the controller's tuning. The drivable templates (PlayerVehicles.cpp) build
// from these; the garage shows what they give, measured (HandlingFigures.cpp:
// re-measure after any change here).
#include "platform/vehicle/VehicleTuning.h"

namespace curbside::content {

struct VehicleHandling {
    float massKg;         ///< kg
    float drag;           ///< the body's linear damping, 1/s: a boxy body tops out sooner
    float tyreGrip;       ///< friction force per unit of load (no unit)
    VehicleTuning drive;  ///< engine, gearbox, brakes and steering
};

/// Vehicle `index`'s handling (clamped to 0..3).
const VehicleHandling& vehicleHandling(int index);

}  // namespace curbside::content
