#include "content/gameplay/Traffic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/VehicleLooks.h"
#include "game/world/NavigationScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshKit.h"

namespace curbside::content {

namespace {

// The outer lane of the loop road: 2.5 m outside the centre lines at ±45.
constexpr float kLane = 47.5f;
constexpr float kSide = 2 * kLane;
constexpr float kPerimeter = 4 * kSide;
constexpr int kChainCheckpoints = static_cast<int>(kPerimeter / kTrafficCheckpointSpacing);  // once round
// Where the middle street meets the loop: the lane's crossroads.
constexpr std::array<Vec3, 2> kCrossroads{{{0, 0, -kLane}, {0, 0, kLane}}};

struct TrafficLook {
    const char* name;
    CarShapeOptions shape;
};

TrafficLook look(int index) {
    CarShapeOptions o;
    switch (index) {
    case 0:
        o.paint = Color::rgb8(230, 230, 232);
        return {"TrafficCar", o};
    case 1:
        o.paint = Color::rgb8(60, 110, 190);
        o.length = 4.4f;
        return {"TrafficCar", o};
    case 2:
        o.paint = Color::rgb8(40, 44, 52);
        o.length = 4.6f;
        o.height = 1.7f;
        o.wheelRadius = 0.4f;
        return {"TrafficCar", o};
    case 3:
        o.paint = Color::rgb8(170, 30, 40);
        o.length = 3.9f;
        return {"TrafficCar", o};
    default:
        o.paint = Color::rgb8(250, 190, 20);
        o.bus = true;
        o.length = 7.5f;
        o.width = 2.3f;
        o.height = 2.8f;
        o.wheelRadius = 0.48f;
        o.wheelWidth = 0.34f;
        return {"SchoolBus", o};
    }
}

GameObject* buildTrafficCar(int index) {
    const TrafficLook l = look(index);
    const CarShapeOptions& o = l.shape;
    CarShape shape = MeshKit::createCar(l.name, o);
    GameObject* root = shape.root;
    root->tag = kTrafficTag;

    auto* agent = root->addComponent<NavAgent>();
    agent->speed = 3;
    agent->acceleration = 4;
    agent->angularSpeed = 180;
    agent->stoppingDistance = 0;  // the route is handed on at 1 m; stopping short would stall it
    agent->radius = std::min(1.0f, o.width * 0.5f);
    agent->height = o.height;
    agent->baseOffset = -0.15f;  // the mesh lies a little above the asphalt; keep the wheels on it

    // Moved by its agent, never by collisions; it still pushes and meets triggers.
    auto* body = root->addComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->mass = o.bus ? 9000.0f : 1300.0f;
    auto* hull = root->addComponent<BoxCollider>();
    const float bottom = o.wheelRadius * 0.6f;
    hull->size = {o.width, o.height - bottom, o.length};
    hull->center = {0, (o.height + bottom) * 0.5f, 0};

    // Just ahead of the bumper, at the height of the player's lower body.
    GameObject* probe = createObject("RayCast_Point", &root->transform());
    probe->transform().setLocalPosition({0, 0.45f, o.length * 0.5f + 0.15f});

    root->addComponent<NavigationScript>();
    return root;
}

// The lane point `s` metres round from the north-west corner, anticlockwise
// seen from above: down the west road, along the south road, up the east road
// and back along the north road.
LaneStop lanePoint(float s) {
    s = std::fmod(s, kPerimeter);
    if (s < 0) s += kPerimeter;
    const int side = std::min(3, static_cast<int>(s / kSide));
    const float t = s - static_cast<float>(side) * kSide;
    switch (side) {
    case 0: return {{-kLane, 0, kLane - t}, 180};
    case 1: return {{-kLane + t, 0, -kLane}, 90};
    case 2: return {{kLane, 0, -kLane + t}, 0};
    default: return {{kLane - t, 0, kLane}, 270};
    }
}

float nearestOnLane(Vec3 p) {
    float best = 0, bestD = 1e9f;
    for (float s = 0; s < kPerimeter; s += 0.5f) {
        const Vec3 q = lanePoint(s).position;
        const float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
        if (d < bestD) {
            bestD = d;
            best = s;
        }
    }
    return best;
}

} // namespace

Car_Instantiate::CarTemplate trafficCarTemplate(int index) {
    return {look(index).name, [index] { return buildTrafficCar(index); }};
}

std::vector<Car_Instantiate::CarTemplate> trafficCarTemplates() {
    std::vector<Car_Instantiate::CarTemplate> out;
    for (int i = 0; i < 5; ++i) out.push_back(trafficCarTemplate(i));
    return out;
}

std::vector<LaneStop> trafficLane(Vec3 spawn) {
    const float start = nearestOnLane(spawn);
    std::vector<LaneStop> out;
    for (int k = 0; k < kChainCheckpoints; ++k)
        out.push_back(lanePoint(start + static_cast<float>(k) * kTrafficCheckpointSpacing));
    return out;
}

Car_Instantiate* buildTraffic(Transform* levelRoot, Vec3 spawn) {
    const std::vector<LaneStop> lane = trafficLane(spawn);
    GameObject* path = createObject("TrafficPath", levelRoot);
    std::vector<GameObject*> chain{path};  // chain index 0 is the path root itself
    for (size_t k = 0; k < lane.size(); ++k) {
        GameObject* cp = createObject("Checkpoint" + std::to_string(k + 1), &path->transform());
        cp->transform().setPosition(lane[k].position);
        cp->transform().setRotation(Quat::angleAxis(lane[k].heading, Vec3::up()));
        chain.push_back(cp);
    }
    const int n = static_cast<int>(chain.size());
    // A crossroads checkpoint on a spawn index would end every generation
    // pass there, so the mark goes on the next checkpoint instead.
    auto spawnIndex = [](int i) { return i >= 12 && i % 4 == 0; };
    for (Vec3 x : kCrossroads) {
        int best = 1;
        for (int i = 1; i < n; ++i)
            if (Vec3::distance(chain[static_cast<size_t>(i)]->transform().position(), x) <
                Vec3::distance(chain[static_cast<size_t>(best)]->transform().position(), x))
                best = i;
        if (spawnIndex(best) && best + 1 < n) ++best;
        chain[static_cast<size_t>(best)]->tag = "Charye";
    }
    // The last spawn index with a full route ahead is the end of the traffic:
    // marked as a crossroads, no car is placed on it or beyond, where a car
    // would have no route and stand in the lane.
    int end = std::max(12, n - 30);
    while (!spawnIndex(end)) ++end;
    if (end < n) chain[static_cast<size_t>(end)]->tag = "Charye";

    GameObject* s = createObject("TrafficSpawner", levelRoot);
    auto* spawner = s->addComponent<Car_Instantiate>();
    spawner->PathParent = path;
    spawner->Car = trafficCarTemplates();
    return spawner;
}

} // namespace curbside::content
