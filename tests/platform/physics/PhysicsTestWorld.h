#pragma once
// A headless engine with a physics world, flat ground and a test car, shared
// by the physics and vehicle tests.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/Harness.h"

namespace curbside::test {

/// Writes every trigger event it receives as "enter:Other", "stay:Other", "exit:Other".
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> events;
    void onTriggerEnter(Collider& o) override { events.push_back("enter:" + o.gameObject().name); }
    void onTriggerStay(Collider& o) override { events.push_back("stay:" + o.gameObject().name); }
    void onTriggerExit(Collider& o) override { events.push_back("exit:" + o.gameObject().name); }
    int count(const std::string& e) const {
        int n = 0;
        for (auto& x : events) n += x == e;
        return n;
    }
};

struct TestCar {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* hull = nullptr;
    std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right
};

class PhysicsWorld : public testing::SteppedEngine {
public:
    PhysicsWorld() {
        engine = std::make_unique<Engine>();
        physics = engine->addSystem(std::make_unique<PhysicsSystem>());
    }

    /// Flat ground, its top at y = 0.
    GameObject* ground(float size = 600.0f) {
        GameObject* g = engine->createObject("Ground");
        auto* box = g->addComponent<BoxCollider>();
        box->size = {size, 1, size};
        box->center = {0, -0.5f, 0};
        return g;
    }

    GameObject* box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* o = engine->createObject(name);
        o->transform().setPosition(pos);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }

    /// A 1200 kg car standing at `pos`, facing `heading` degrees, its centre of mass kept low.
    TestCar car(Vec3 pos, float heading = 0) {
        TestCar c;
        c.root = engine->createObject("Car");
        c.root->tag = "Player";
        c.root->transform().setPosition(pos);
        c.root->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
        c.body = c.root->addComponent<Rigidbody>();
        c.body->mass = 1200;
        c.body->drag = 0.05f;
        c.body->angularDrag = 0.5f;
        c.body->centerOfMass = {0, 0.35f, 0.1f};
        c.hull = c.root->addComponent<BoxCollider>();
        c.hull->size = {1.8f, 1.0f, 4.2f};
        c.hull->center = {0, 0.8f, 0};
        const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        const Vec3 at[4] = {{-0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, 1.35f}, {-0.8f, 0.6f, -1.35f}, {0.8f, 0.6f, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = engine->createObject(names[i], &c.root->transform());
            w->transform().setLocalPosition(at[i]);
            c.wheels[static_cast<size_t>(i)] = w->addComponent<WheelCollider>();
            c.wheels[static_cast<size_t>(i)]->radius = 0.34f;
            c.wheels[static_cast<size_t>(i)]->suspensionDistance = 0.25f;
        }
        return c;
    }

    /// Here time goes by in whole fixed steps, so each step is one solve to check.
    void seconds(float s) { stepsFor(s); }

    PhysicsSystem* physics = nullptr;
};

}  // namespace curbside::test
