// A trigger box: a BoxCollider with isTrigger set takes part in no collision
// and tells the behaviours on its object which colliders come in, stay and
// leave. A ball floats through it (no gravity, no drag), bounces off a wall
// and comes back; the box glows while the ball is inside, and each enter and
// leave is printed.
#include <cstdio>

#include "Sample.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

using namespace curbside;

namespace {

const Color kIdle{0.2f, 0.5f, 1.0f, 0.35f};
const Color kOccupied{1.0f, 0.75f, 0.1f, 0.55f};

// Called by physics after each fixed step; `other` is the ball's collider.
class TriggerLog : public Behaviour {
public:
    int enters = 0, leaves = 0, stays = 0;

    void onTriggerEnter(Collider& other) override {
        ++enters;
        stays = 0;
        getComponent<MeshRenderer>()->material().color = kOccupied;
        std::printf("%5.2f s  enter: %s\n", Time::time(), other.gameObject().name.c_str());
    }
    void onTriggerStay(Collider&) override { ++stays; }
    void onTriggerExit(Collider& other) override {
        ++leaves;
        getComponent<MeshRenderer>()->material().color = kIdle;
        std::printf("%5.2f s  leave: %s after %d stays\n", Time::time(), other.gameObject().name.c_str(), stays);
    }
};

Ref<TriggerLog> trigger;

void build(Engine&, const PlatformSystems&) {
    samples::addSun();
    samples::addCamera({8, 12, -17}, {8, 0, 1});
    samples::addGround(200);

    GameObject* box = MeshKit::createShape("TriggerBox", MeshKit::box({4, 3, 4}), kIdle);
    box->transform().setPosition({8, 1.5f, 0});
    auto* zone = box->addComponent<BoxCollider>();
    zone->size = {4, 3, 4};
    zone->isTrigger = true;
    trigger = box->addComponent<TriggerLog>();

    // Walls at both ends send the ball back, so in a window it passes again and again.
    for (float x : {-4.0f, 20.0f}) {
        GameObject* wall = MeshKit::createShape("Wall", MeshKit::box({1, 2, 6}), Color::rgb8(170, 160, 150));
        wall->transform().setPosition({x, 1, 0});
        wall->addComponent<BoxCollider>()->size = {1, 2, 6};
    }

    GameObject* ball = MeshKit::createShape("Ball", MeshKit::capsule(0.5f, 1.0f), Color::rgb8(220, 40, 40));
    ball->transform().setPosition({0, 1.5f, 0});
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    auto* body = ball->addComponent<Rigidbody>();
    body->mass = 2;  // kg
    body->useGravity = false;
    body->bounciness = 1;
    body->setVelocity({5, 0, 0});  // m/s toward the box
}

int finish() {
    std::printf("trigger saw %d enters and %d leaves\n", trigger->enters, trigger->leaves);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return samples::run(argc, argv, {"trigger_box", build, finish}); }
