#pragma once
// The town's traffic. Each level carries its own checkpoint chain along the
// centre lines of a circuit of roads (the part of town the level is played
// in), starting beside the level's spawn point, and a spawner that fills it
// with cars from five templates: four cars and a school bus. A route runs
// once round the circuit; the cars' agents keep to the right-hand lane of
// whichever way they drive, so a car that has gone round turns and comes
// back the other way in the other lane.
#include <vector>

#include "game/world/Car_Instantiate.h"
#include "platform/math/Math.h"

namespace curbside {
class GameObject;
class Transform;
struct CarShapeOptions;
}  // namespace curbside

namespace curbside::content {

inline constexpr const char* kTrafficTag = "Traffic_Car";

/// A vehicle that its navigation agent moves, never collisions: a kinematic
/// body of `mass` kg and a hull box from just over the wheels' bottom to the
/// roof, so it still pushes and meets triggers (the traffic and the bus line's bus).
void addAgentDrivenBody(GameObject* root, const CarShapeOptions& o, float mass);

/// Template `index` (0..4; 4 is the school bus), a car as the spawner wants it:
/// tagged "Traffic_Car", a navigation agent, a kinematic body with a hull, a
/// "RayCast_Point" at the front bumper and a NavigationScript.
Car_Instantiate::CarTemplate trafficCarTemplate(int index);
std::vector<Car_Instantiate::CarTemplate> trafficCarTemplates();

/// A closed run of road centre lines, corner to corner (the last joins the first).
struct TrafficCircuit {
    std::vector<Vec3> corners;
};

/// Checkpoint positions and headings of the chain that starts nearest `spawn`.
struct LaneStop {
    Vec3 position;
    float heading = 0;  ///< degrees, the way of travel
};
std::vector<LaneStop> trafficLane(const TrafficCircuit& circuit, Vec3 spawn);
/// Metres between neighbouring checkpoints of the circuit's chain.
float trafficSpacing(const TrafficCircuit& circuit);

/// Adds "TrafficPath" (the chain) and "TrafficSpawner" (with its census) under a level root;
/// the spawner puts out the templates of `kinds` (all five when empty).
Car_Instantiate* buildTraffic(Transform* levelRoot, const TrafficCircuit& circuit, Vec3 spawn, int totalCars,
                              std::vector<Car_Instantiate::CarTemplate> kinds = {});

}  // namespace curbside::content
