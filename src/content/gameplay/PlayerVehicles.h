#pragma once
// The player's drivable vehicles, one template per garage vehicle and in the
// garage's order, so the car bought in the garage is the car that spawns.
#include <string>

#include "platform/core/Engine.h"

namespace curbside::content {

/// Names of the vehicle's collider objects that other traffic looks for.
inline constexpr const char* kPlayerBodyName = "PlayerBody";
inline constexpr const char* kSecondColliderName = "2ndCollider";

/// Vehicle `index` (0..3): the garage look, a rigid body on four wheel
/// colliders, the vehicle controller with its engine off, tagged "Player".
/// Besides the hull on the root, a lower band tagged "2ndCollider" (what
/// traffic cars brake for when it is ahead of them) and an upper band tagged
/// "PlayerBody" (what side-probing cars stop for) ride along, and a probe at
/// each bumper that the parking zones feel for (ParkingFit.h).
Template playerVehicleTemplate(int index);

}  // namespace curbside::content
