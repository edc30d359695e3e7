// One car on a plane: a Rigidbody with a box hull and four WheelColliders,
// driven by a VehicleController and followed by a VehicleCamera.
// Windowed, W/S or Up/Down drive and brake (held at a standstill: reverse),
// A/D or Left/Right steer, C changes the view, Escape quits. Headless, a
// scripted driver holds the throttle for three seconds once the engine runs,
// then brakes. At the end it prints how far the car went.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Sample.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshKit.h"
#include "platform/render/RenderSystem.h"
#include "platform/vehicle/PersonInputSource.h"
#include "platform/vehicle/ScriptedInputSource.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

using namespace curbside;

namespace {

// Turns the key at the start, keeps the wheel meshes on their colliders, and
// remembers where the trip began and its top speed.
class Driver : public Behaviour {
public:
    VehicleController* car = nullptr;
    WheelCollider* wheels[4] = {};
    GameObject* wheelMeshes[4] = {};
    Vec3 startPosition, startForward;
    float topKmh = 0;

    void start() override {
        startPosition = transform().position();
        startForward = transform().forward();
        car->ToggleEngine();
    }
    void fixedUpdate() override { topKmh = std::max(topKmh, car->speedKmh()); }
    void lateUpdate() override {
        for (int i = 0; i < 4; ++i) {
            Vec3 at;
            Quat turn;
            wheels[i]->getWorldPose(at, turn);
            wheelMeshes[i]->transform().setPosition(at);
            wheelMeshes[i]->transform().setRotation(turn);
        }
    }
};

Ref<Driver> driver;

void build(Engine&, const PlatformSystems& systems) {
    samples::addSun();
    samples::addGround(1000);
    // A road ahead, so the eye can tell how fast the car goes.
    GameObject* road = MeshKit::createShape("Road", MeshKit::roadStrip(400, 7, 2), Color::white());
    road->transform().setPosition({0, 0.01f, 190});
    CarShape shape = MeshKit::createCar("Car", {.wheelRadius = 0.34f});
    GameObject* car = shape.root;
    car->transform().setPosition({0, 0.1f, 0});
    auto* body = car->addComponent<Rigidbody>();
    body->mass = 1200;  // kg
    body->drag = 0.05f;
    body->angularDrag = 0.5f;
    body->centerOfMass = {0, 0.35f, 0.1f};  // low, so it corners without rolling over
    auto* hull = car->addComponent<BoxCollider>();
    hull->size = {1.8f, 1.0f, 4.2f};
    hull->center = {0, 0.8f, 0};

    auto* d = car->addComponent<Driver>();
    for (int i = 0; i < 4; ++i) {
        // The collider casts from its own object, so the mesh (moved to its pose each frame) stays apart.
        Vec3 meshAt = shape.wheels[i]->transform().localPosition();
        GameObject* w = createObject("WheelCollider", &car->transform());
        w->transform().setLocalPosition({meshAt.x, 0.6f, meshAt.z});
        d->wheels[i] = w->addComponent<WheelCollider>();
        d->wheels[i]->radius = 0.34f;
        d->wheels[i]->suspensionDistance = 0.25f;
        d->wheelMeshes[i] = shape.wheels[i];
    }
    d->car = car->addComponent<VehicleController>();
    if (systems.render->headless()) {
        d->car->setInputSource(std::make_unique<ScriptedInputSource>([](const VehicleState& s) {
            VehicleInput in;
            if (s.engineRunning && Engine::current().time() < 4) in.throttle = 1;
            else if (s.engineRunning) in.brake = 1;
            return in;
        }));
    } else {
        d->car->setInputSource(std::make_unique<PersonInputSource>());
    }
    driver = d;

    GameObject* eye = createObject("Camera");
    eye->addComponent<Camera>();
    auto* follow = eye->addComponent<VehicleCamera>();
    follow->target = &car->transform();
}

int finish() {
    const Transform& t = driver->transform();
    Vec3 moved = t.position() - driver->startPosition;
    float forward = Vec3::dot(moved, driver->startForward);
    std::printf("car drove %.1f m forward and %.1f m sideways, top speed %.0f km/h, now %.0f km/h\n", forward,
                Vec3::cross(driver->startForward, moved).y, driver->topKmh, driver->car->speedKmh());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return samples::run(argc, argv, {"drive_car", build, finish}); }
