#pragma once
// A headless engine with navigation and physics, a straight flat road along +z
// with its navigation mesh, and traffic cars built like the level's: a root
// tagged "Traffic_Car" with an agent, a kinematic body, a hull and a probe
// point at the front bumper.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/Car_Instantiate.h"
#include "game/world/NavigationScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/Harness.h"
#include "support/SceneBuilder.h"

namespace curbside::test {

class TrafficWorld : public testing::SteppedEngine {
public:
    /// A road 12 m wide from z = `from` to z = `to`, top at y = 0.
    explicit TrafficWorld(float from = -20.0f, float to = 380.0f) {
        Log::clear();  // a test may build a fresh world for each case of a table
        engine = std::make_unique<Engine>();
        nav = engine->addSystem(std::make_unique<NavigationSystem>());
        physics = engine->addSystem(std::make_unique<PhysicsSystem>());
        NavGeometry road;
        road.addBox({0, -0.1f, (from + to) * 0.5f}, {12, 0.2f, to - from});
        built = nav->build(road);
    }

    /// The traffic car the spawner's templates build; `withProbe` false leaves out "RayCast_Point".
    static GameObject* buildCar(const std::string& name, bool withProbe = true) {
        GameObject* car = createObject(name);
        car->tag = "Traffic_Car";
        auto* agent = car->addComponent<NavAgent>();
        agent->speed = 3;
        agent->acceleration = 8;
        agent->angularSpeed = 240;
        agent->radius = 1.0f;
        auto* body = car->addComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* hull = car->addComponent<BoxCollider>();
        hull->size = {1.8f, 1.2f, 4.0f};
        hull->center = {0, 0.8f, 0};
        car->addComponent<NavigationScript>();
        if (withProbe) {
            GameObject* probe = createObject("RayCast_Point", &car->transform());
            probe->transform().setLocalPosition({0, 0.6f, 2.3f});
        }
        return car;
    }

    static Car_Instantiate::CarTemplate carTemplate(const std::string& name = "TrafficCar", bool withProbe = true) {
        return {name, [name, withProbe] { return buildCar(name, withProbe); }};
    }

    GameObject* player(Vec3 at) { return playerObject(*engine, "PlayerCar", at); }

    /// A static box; it joins the physics world at the next step.
    GameObject* block(const std::string& name, const std::string& tag, Vec3 at, Vec3 size = {2, 2, 1}) {
        GameObject* o = engine->createObject(name);
        o->tag = tag;
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }

    NavigationSystem* nav = nullptr;
    PhysicsSystem* physics = nullptr;
    bool built = false;
};

/// A test on a road world of its own, built afresh for each case of a table.
class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    /// A new world; the old one goes first, since one engine runs at a time.
    virtual void fresh() {
        w.reset();
        w = std::make_unique<TrafficWorld>();
    }
    std::unique_ptr<TrafficWorld> w;
};

}  // namespace curbside::test
