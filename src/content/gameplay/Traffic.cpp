#include "content/gameplay/Traffic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/VehicleLooks.h"
#include "content/gameplay/Radar.h"
#include "content/gameplay/TownSounds.h"
#include "game/world/NavigationScript.h"
#include "game/world/TrafficCensus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshKit.h"

namespace curbside::content {

namespace {

// The chain runs three times round its circuit: routes of 31 checkpoints
// (30 stretches) from every spawn index up to 60 then all lie on it.
constexpr int kLaps = 3;
constexpr int kStretchesPerLap = 30;  // a route goes once round
constexpr int kTownSpeed = 8;         // m/s, about 30 km/h
constexpr float kLaneOffset = 2.5f;   // m right of the road's centre line

struct TrafficLook {
    const char* name;
    CarShapeOptions shape;
};

TrafficLook look(int index) {
    CarShapeOptions o;
    switch (index) {
    case 0: o.paint = Color::rgb8(230, 230, 232); return {"TrafficCar", o};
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

void addTrafficAgent(GameObject* root, const CarShapeOptions& o) {
    auto* agent = root->addComponent<NavAgent>();
    agent->speed = kTownSpeed;
    agent->acceleration = 4;  // stops from town speed well within the probe's 20 m
    agent->angularSpeed = 140;
    agent->laneOffset = kLaneOffset;
    agent->carLike = true;
    agent->autoBraking = false;   // the next checkpoint comes a metre before this one
    agent->stoppingDistance = 0;  // the route is handed on at 1 m; stopping short would stall it
    agent->radius = std::min(1.0f, o.width * 0.5f);
    agent->height = o.height;
    agent->baseOffset = -0.15f;  // the mesh lies a little above the asphalt; keep the wheels on it
}

GameObject* buildTrafficCar(int index) {
    const TrafficLook l = look(index);
    const CarShapeOptions& o = l.shape;
    CarShape shape = MeshKit::createCar(l.name, o);
    GameObject* root = shape.root;
    root->tag = kTrafficTag;

    addTrafficAgent(root, o);
    addAgentDrivenBody(root, o, o.bus ? 9000.0f : 1300.0f);

    // Just ahead of the bumper, at the height of the player's lower body.
    GameObject* probe = createObject("RayCast_Point", &root->transform());
    probe->transform().setLocalPosition({0, 0.45f, o.length * 0.5f + 0.15f});

    root->addComponent<NavigationScript>()->speed = kTownSpeed;
    auto* hum = root->addComponent<TrafficHum>();
    if (o.bus) {  // a bigger, slower-turning engine, heard from further off
        hum->idlePitch = 0.42f;
        hum->maxPitch = 0.95f;
        hum->volume = 0.7f;
        hum->maxDistance = 55;
    }
    trackOnRadar(root, RadarBlip::Traffic);
    return root;
}

float circuitLength(const TrafficCircuit& c) {
    float total = 0;
    for (size_t k = 0; k < c.corners.size(); ++k)
        total += Vec3::distance(c.corners[k], c.corners[(k + 1) % c.corners.size()]);
    return total;
}

// The point `s` metres round the circuit from its first corner, and the way of travel there.
LaneStop circuitPoint(const TrafficCircuit& c, float s) {
    const float total = circuitLength(c);
    s = std::fmod(s, total);
    if (s < 0) s += total;
    for (size_t k = 0; k < c.corners.size(); ++k) {
        const Vec3 a = c.corners[k], b = c.corners[(k + 1) % c.corners.size()];
        const float len = Vec3::distance(a, b);
        if (s <= len || k + 1 == c.corners.size()) {
            const Vec3 d = (b - a) * (1.0f / std::max(len, 1e-3f));
            return {a + d * std::min(s, len), maths::wrap360(std::atan2(d.x, d.z) * kRad2Deg)};
        }
        s -= len;
    }
    return {c.corners.front(), 0};
}

float nearestOnCircuit(const TrafficCircuit& c, Vec3 p) {
    const float total = circuitLength(c);
    float best = 0, bestD = 1e9f;
    for (float s = 0; s < total; s += 0.5f) {
        const Vec3 q = circuitPoint(c, s).position;
        const float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
        if (d < bestD) {
            bestD = d;
            best = s;
        }
    }
    return best;
}

}  // namespace

void addAgentDrivenBody(GameObject* root, const CarShapeOptions& o, float mass) {
    auto* body = root->addComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->mass = mass;
    auto* hull = root->addComponent<BoxCollider>();
    const float bottom = o.wheelRadius * 0.6f;
    hull->size = {o.width, o.height - bottom, o.length};
    hull->center = {0, (o.height + bottom) * 0.5f, 0};
}

Car_Instantiate::CarTemplate trafficCarTemplate(int index) {
    return {look(index).name, [index] { return buildTrafficCar(index); }};
}

std::vector<Car_Instantiate::CarTemplate> trafficCarTemplates() {
    std::vector<Car_Instantiate::CarTemplate> out;
    for (int i = 0; i < 5; ++i) out.push_back(trafficCarTemplate(i));
    return out;
}

float trafficSpacing(const TrafficCircuit& circuit) { return circuitLength(circuit) / kStretchesPerLap; }

std::vector<LaneStop> trafficLane(const TrafficCircuit& circuit, Vec3 spawn) {
    const float start = nearestOnCircuit(circuit, spawn);
    const float spacing = trafficSpacing(circuit);
    std::vector<LaneStop> out;
    for (int k = 0; k < kLaps * kStretchesPerLap; ++k)
        out.push_back(circuitPoint(circuit, start + static_cast<float>(k) * spacing));
    return out;
}

Car_Instantiate* buildTraffic(Transform* levelRoot, const TrafficCircuit& circuit, Vec3 spawn, int totalCars,
                              std::vector<Car_Instantiate::CarTemplate> kinds) {
    const std::vector<LaneStop> lane = trafficLane(circuit, spawn);
    GameObject* path = createObject("TrafficPath", levelRoot);
    std::vector<GameObject*> chain{path};  // chain index 0 is the path root itself
    for (size_t k = 0; k < lane.size(); ++k) {
        GameObject* cp = createObject("Checkpoint" + std::to_string(k + 1), &path->transform());
        cp->transform().setPosition(lane[k].position);
        cp->transform().setRotation(Quat::angleAxis(lane[k].heading, Vec3::up()));
        chain.push_back(cp);
    }
    const int n = static_cast<int>(chain.size());
    // The chain carries no crossroads: the circuit's cars go straight over
    // them in their lane. Only the first spawn index without a full route
    // ahead is marked as one, which ends every generation pass there, so no
    // car is placed where it would have no route and stand in the lane.
    auto spawnIndex = [](int i) { return i >= 12 && i % 4 == 0; };
    int end = std::max(12, n - 30);
    while (!spawnIndex(end)) ++end;
    if (end < n) chain[static_cast<size_t>(end)]->tag = "Charye";

    GameObject* s = createObject("TrafficSpawner", levelRoot);
    auto* spawner = s->addComponent<Car_Instantiate>();
    spawner->PathParent = path;
    spawner->Car = kinds.empty() ? trafficCarTemplates() : std::move(kinds);
    spawner->totalCars = totalCars;
    s->addComponent<TrafficCensus>()->spawner = spawner;
    return spawner;
}

}  // namespace curbside::content
