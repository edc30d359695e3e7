/*
 * Defines both steering flags as false, so on-screen buttons steer first.
 */
#include "platform/vehicle/VehicleSettings.h"

namespace curbside {

bool VehicleSettings::steerByWheel = false;
bool VehicleSettings::steerByAccelerometer = false;

}  // namespace curbside
