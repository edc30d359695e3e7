// One physics step of a town block: the player's car (wheels, controller),
// eight kinematic traffic cars moved every step, sixty static buildings, four
// trigger volumes and sixteen ray probes. The same world is then stepped by
// raw Bullet calls alone; the ratio is what our layer costs on top.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/ScriptedInputSource.h"
#include "platform/vehicle/VehicleController.h"

namespace {

using namespace curbside;

constexpr int kTraffic = 8;
constexpr int kBuildings = 60;
constexpr int kTriggers = 4;
constexpr int kProbes = 16;
constexpr float kDt = 0.02f;

Vec3 buildingAt(int i) {
    int row = i / 10, col = i % 10;
    return {-90.0f + col * 20.0f, 6.0f, -70.0f + row * 28.0f};
}
Vec3 triggerAt(int i) { return {-30.0f + i * 20.0f, 1.0f, 4.0f}; }
// Traffic drives round a 40 m ring, evenly spaced.
Vec3 trafficAt(int i, double t, float* heading) {
    float a = static_cast<float>(t * 0.2 + i * 2 * kPi / kTraffic);
    if (heading) *heading = a * kRad2Deg + 90.0f;
    return {40.0f * std::sin(a), 0.8f, 40.0f * std::cos(a)};
}

// Moves a traffic car along the ring and casts its two probes, as the
// navigation behaviours do.
class RingDriver : public Behaviour {
public:
    int index = 0;
    double t = 0;
    int* hits = nullptr;
    void fixedUpdate() override {
        t += kDt;
        float h = 0;
        Vec3 p = trafficAt(index, t, &h);
        transform().setPosition(p);
        transform().setRotation(Quat::angleAxis(h, Vec3::up()));
        RaycastHit hit;
        for (int k = 0; k < kProbes / kTraffic; ++k) {
            Vec3 dir = transform().forward() + transform().right() * (k == 0 ? 0.0f : -1.0f);
            if (Physics::raycast(p + transform().forward() * 2.5f, dir, 20, hit)) ++*hits;
        }
    }
};

struct OurWorld {
    std::unique_ptr<Engine> engine;
    ScriptedInputSource script;
    int hits = 0;

    OurWorld() {
        engine = std::make_unique<Engine>();
        engine->addSystem(std::make_unique<PhysicsSystem>());
        GameObject* ground = engine->createObject("Ground");
        auto* g = ground->addComponent<BoxCollider>();
        g->size = {400, 1, 400};
        g->center = {0, -0.5f, 0};
        for (int i = 0; i < kBuildings; ++i) {
            GameObject* b = engine->createObject("Building");
            b->transform().setPosition(buildingAt(i));
            b->addComponent<BoxCollider>()->size = {10, 12, 10};
        }
        for (int i = 0; i < kTriggers; ++i) {
            GameObject* z = engine->createObject("Zone");
            z->transform().setPosition(triggerAt(i));
            auto* c = z->addComponent<BoxCollider>();
            c->size = {3, 2, 6};
            c->isTrigger = true;
        }
        for (int i = 0; i < kTraffic; ++i) {
            GameObject* car = engine->createObject("Traffic");
            car->transform().setPosition(trafficAt(i, 0, nullptr));
            car->addComponent<Rigidbody>()->isKinematic = true;
            car->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
            auto* d = car->addComponent<RingDriver>();
            d->index = i;
            d->hits = &hits;
        }
        GameObject* player = engine->createObject("Car");
        player->transform().setPosition({0, 0.1f, 0});
        auto* rb = player->addComponent<Rigidbody>();
        rb->mass = 1200;
        rb->centerOfMass = {0, 0.35f, 0.1f};
        auto* hull = player->addComponent<BoxCollider>();
        hull->size = {1.8f, 1.0f, 4.2f};
        hull->center = {0, 0.8f, 0};
        const Vec3 at[4] = {{-0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, 1.35f}, {-0.8f, 0.6f, -1.35f}, {0.8f, 0.6f, -1.35f}};
        for (const Vec3& p : at) {
            GameObject* w = engine->createObject("Wheel", &player->transform());
            w->transform().setLocalPosition(p);
            auto* wc = w->addComponent<WheelCollider>();
            wc->radius = 0.34f;
            wc->suspensionDistance = 0.25f;
        }
        auto* vc = player->addComponent<VehicleController>();
        vc->setInputSource(&script);
        script.value.throttle = 0.3f;
        script.value.steer = 0.4f;
        engine->frame(kDt);
        vc->ToggleEngine();
        for (int i = 0; i < 100; ++i) engine->frame(kDt);
    }
    void step() { engine->frame(kDt); }
};

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> traffic;
    std::vector<btCollisionObject*> triggers;
    std::unique_ptr<btCompoundShape> chassisShape;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    double t = 0;
    int hits = 0;

    btCollisionObject* addStatic(btCollisionShape* shape, const btVector3& at, int flags = 0) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT | flags);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
        return objects.back().get();
    }

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
        addStatic(shapes.back().get(), btVector3(0, -0.5f, 0));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(5, 6, 5)));
        for (int i = 0; i < kBuildings; ++i) {
            Vec3 p = buildingAt(i);
            addStatic(shapes.back().get(), btVector3(p.x, p.y, p.z));
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.5f, 1, 3)));
        for (int i = 0; i < kTriggers; ++i) {
            Vec3 p = triggerAt(i);
            triggers.push_back(addStatic(shapes.back().get(), btVector3(p.x, p.y, p.z),
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE));
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.7f, 2.1f)));
        for (int i = 0; i < kTraffic; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            auto* rb = new btRigidBody(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
            Vec3 p = trafficAt(i, 0, nullptr);
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(rb);
            traffic.push_back(rb);
            objects.emplace_back(rb);
        }
        chassisShape = std::make_unique<btCompoundShape>();
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.5f, 2.1f)));
        chassisShape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, -0.1f)),
                                    shapes.back().get());
        btVector3 inertia;
        chassisShape->calculateLocalInertia(1200, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1200, nullptr, chassisShape.get(), inertia);
        chassis = std::make_unique<btRigidBody>(info);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0.1f)));
        world.addRigidBody(chassis.get());
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3 at[4] = {{-0.8f, 0.25f, 1.25f}, {0.8f, 0.25f, 1.25f}, {-0.8f, 0.25f, -1.45f},
                                 {0.8f, 0.25f, -1.45f}};
        for (int i = 0; i < 4; ++i)
            vehicle->addWheel(at[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.25f, 0.34f, tuning, i < 2);
        world.addVehicle(vehicle.get());
        for (int i = 0; i < 100; ++i) step();
    }
    ~RawWorld() {
        world.removeVehicle(vehicle.get());
        world.removeRigidBody(chassis.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    struct Counter : btCollisionWorld::ContactResultCallback {
        int n = 0;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= 0) ++n;
            return 0;
        }
    };

    void step() {
        t += kDt;
        for (int i = 0; i < kTraffic; ++i) {
            float h = 0;
            Vec3 p = trafficAt(i, t, &h);
            traffic[static_cast<size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion(btVector3(0, 1, 0), h * kDeg2Rad), btVector3(p.x, p.y, p.z)));
        }
        for (int i = 0; i < 2; ++i) {
            vehicle->applyEngineForce(1500, i);
            vehicle->setSteeringValue(0.3f, i);
        }
        world.stepSimulation(kDt, 0);
        for (btCollisionObject* trig : triggers) {
            Counter c;
            world.contactTest(trig, c);
            hits += c.n;
        }
        for (int i = 0; i < kTraffic; ++i) {
            const btTransform& tr = traffic[static_cast<size_t>(i)]->getWorldTransform();
            btVector3 fwd = tr.getBasis().getColumn(2), right = tr.getBasis().getColumn(0);
            for (int k = 0; k < kProbes / kTraffic; ++k) {
                btVector3 from = tr.getOrigin() + fwd * 2.5f;
                btVector3 dir = (fwd + right * (k == 0 ? 0.0f : -1.0f)).normalized();
                btCollisionWorld::ClosestRayResultCallback cb(from, from + dir * 20);
                world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
                if (cb.hasHit()) ++hits;
            }
        }
    }
};

void BM_TownStep_Engine(benchmark::State& state) {
    Log::setEcho(false);
    OurWorld w;
    for (auto _ : state) w.step();
    benchmark::DoNotOptimize(w.hits);
    state.counters["probe_hits"] = w.hits;
}
BENCHMARK(BM_TownStep_Engine)->Unit(benchmark::kMicrosecond);

void BM_TownStep_RawBullet(benchmark::State& state) {
    RawWorld w;
    for (auto _ : state) w.step();
    benchmark::DoNotOptimize(w.hits);
    state.counters["probe_hits"] = w.hits;
}
BENCHMARK(BM_TownStep_RawBullet)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perStep;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) perStep[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.perStep.find("BM_TownStep_Engine");
    auto raw = reporter.perStep.find("BM_TownStep_RawBullet");
    if (ours != reporter.perStep.end() && raw != reporter.perStep.end() && raw->second > 0)
        std::printf("engine step / raw Bullet step: %.2f\n", ours->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
