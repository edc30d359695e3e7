#pragma once
// The town's traffic. Each level carries its own checkpoint chain round the
// loop road's outer lane (anticlockwise, keeping right), starting beside the
// level's spawn point, and a spawner that fills it with cars from five
// templates: four cars and a school bus.
#include <vector>

#include "game/world/Car_Instantiate.h"
#include "platform/math/Math.h"

namespace curbside {
class Transform;
}

namespace curbside::content {

inline constexpr const char* kTrafficTag = "Traffic_Car";
inline constexpr float kTrafficCheckpointSpacing = 4.0f;  ///< m along the lane

/// Template `index` (0..4; 4 is the school bus), a car as the spawner wants it:
/// tagged "Traffic_Car", a navigation agent, a kinematic body with a hull, a
/// "RayCast_Point" at the front bumper and a NavigationScript.
Car_Instantiate::CarTemplate trafficCarTemplate(int index);
std::vector<Car_Instantiate::CarTemplate> trafficCarTemplates();

/// Checkpoint positions and headings of the chain that starts nearest `spawn`.
struct LaneStop {
    Vec3 position;
    float heading = 0;  ///< degrees, the way of travel
};
std::vector<LaneStop> trafficLane(Vec3 spawn);

/// Adds "TrafficPath" (the chain) and "TrafficSpawner" under a level root.
Car_Instantiate* buildTraffic(Transform* levelRoot, Vec3 spawn);

} // namespace curbside::content
