// One physics step of a town block: the player's car (wheels, controller),
// N kinematic traffic cars moved every step, each casting two probes as it
// moves, sixty static buildings and four trigger volumes queried after each
// step. The same world is stepped by raw Bullet calls alone, doing the same
// work in the same order (each car moved then its probes cast; a contact test
// per trigger that skips what never moves), so the ratio is what our layer
// costs on top. Before timing, both worlds play the same steps and must count
// the same probe hits at every N, or the benchmark stops with an error. The
// player's car is driven by each world's own vehicle model, so it takes its
// own path (trigger stays are shown, not compared); the probes never reach it.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

constexpr int kBuildings = 60;
constexpr int kTriggers = 4;
constexpr int kProbesPerCar = 2;
constexpr int kCarsPerRing = 32;
constexpr int kWarmupSteps = 100;
constexpr int kCheckSteps = 400;
constexpr float kDt = 0.02f;
constexpr float kProbeLength = 20;
// The player's car circles within this of the middle; the traffic's probes
// never reach in so far, so they meet the same things in both worlds
// whatever the two vehicle models make of the player's car.
constexpr float kPlayerRoom = 30;
constexpr int kCarCounts[] = {0, 8, 32, 128};

// Buildings stand round the town (outside the traffic's rings) and a few
// round the middle, where the player's car drives; no car drives through one.
Vec3 buildingAt(int i) {
    constexpr int kOuter = 48;
    const bool outer = i < kOuter;
    const float radius = outer ? 106.0f : 22.0f;
    const float a =
        2 * kPi * static_cast<float>(outer ? i : i - kOuter) / static_cast<float>(outer ? kOuter : kBuildings - kOuter);
    return {radius * std::sin(a), 6.0f, radius * std::cos(a)};
}
// Zones on the player's circle, so its car passes in and out of them.
Vec3 triggerAt(int i) {
    const Vec3 at[kTriggers] = {{-4, 1, 2}, {4, 1, 2}, {0, 1, 6}, {0, 1, -3}};
    return at[i];
}

// Traffic drives round rings of up to 32 cars, from 90 m out inward 12 m
// apart, evenly spaced on each; probes meet other cars and the buildings
// round the town.
Vec3 trafficAt(int i, int cars, double t, float* heading) {
    const int ring = i / kCarsPerRing;
    const int onRing = std::min(kCarsPerRing, cars - ring * kCarsPerRing);
    const float radius = 90.0f - 12.0f * static_cast<float>(ring);
    float a = static_cast<float>(t * (8.0 / radius) + (i % kCarsPerRing) * 2 * kPi / onRing + ring * 0.3);
    if (heading) *heading = a * kRad2Deg + 90.0f;
    return {radius * std::sin(a), 0.8f, radius * std::cos(a)};
}

// The probes of a car at `at` facing `forward`, `right`: straight ahead and
// ahead to the left (out of the ring), as the navigation behaviours feel ahead.
void probe(Vec3 at, Vec3 forward, Vec3 right, int k, Vec3& from, Vec3& dir) {
    from = at + forward * 2.5f;
    dir = (forward + right * (k == 0 ? 0.0f : -1.0f)).normalized();
}

// Moves one traffic car along its ring and casts its probes, as the
// navigation behaviours do, each in its own update.
class RingDriver : public Behaviour {
public:
    int index = 0;
    int cars = 0;
    double t = 0;
    long* hits = nullptr;
    void fixedUpdate() override {
        t += kDt;
        float h = 0;
        Vec3 p = trafficAt(index, cars, t, &h);
        transform().setPosition(p);
        transform().setRotation(Quat::angleAxis(h, Vec3::up()));
        RaycastHit hit;
        for (int k = 0; k < kProbesPerCar; ++k) {
            Vec3 from, dir;
            probe(p, transform().forward(), transform().right(), k, from, dir);
            if (Physics::raycast(from, dir, kProbeLength, hit)) ++*hits;
        }
    }
};

// Counts what stands in a trigger volume each step, as a level's zones listen.
class ZoneListener : public Behaviour {
public:
    long* stays = nullptr;
    void onTriggerStay(Collider&) override { ++*stays; }
};

struct OurWorld {
    std::unique_ptr<Engine> engine;
    ScriptedInputSource script;
    Transform* player = nullptr;
    long hits = 0;
    long stays = 0;

    explicit OurWorld(int cars) {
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
            z->addComponent<ZoneListener>()->stays = &stays;
        }
        for (int i = 0; i < cars; ++i) {
            GameObject* car = engine->createObject("Traffic");
            car->transform().setPosition(trafficAt(i, cars, 0, nullptr));
            car->addComponent<Rigidbody>()->isKinematic = true;
            car->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
            auto* d = car->addComponent<RingDriver>();
            d->index = i;
            d->cars = cars;
            d->hits = &hits;
        }
        GameObject* car = engine->createObject("Car");
        player = &car->transform();
        car->transform().setPosition({0, 0.1f, 0});
        auto* rb = car->addComponent<Rigidbody>();
        rb->mass = 1200;
        rb->centerOfMass = {0, 0.35f, 0.1f};
        auto* hull = car->addComponent<BoxCollider>();
        hull->size = {1.8f, 1.0f, 4.2f};
        hull->center = {0, 0.8f, 0};
        const Vec3 at[4] = {{-0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, 1.35f}, {-0.8f, 0.6f, -1.35f}, {0.8f, 0.6f, -1.35f}};
        for (const Vec3& p : at) {
            GameObject* w = engine->createObject("Wheel", &car->transform());
            w->transform().setLocalPosition(p);
            auto* wc = w->addComponent<WheelCollider>();
            wc->radius = 0.34f;
            wc->suspensionDistance = 0.25f;
        }
        auto* vc = car->addComponent<VehicleController>();
        vc->setInputSource(&script);
        script.value.throttle = 0.3f;
        script.value.steer = 0.4f;
        engine->frame(kDt);
        vc->ToggleEngine();
        for (int i = 1; i < kWarmupSteps; ++i) engine->frame(kDt);
        hits = stays = 0;
    }
    void step() { engine->frame(kDt); }
    float playerReach() const {
        Vec3 p = player->position();
        return std::sqrt(p.x * p.x + p.z * p.z);
    }
};

constexpr int kTriggerGroup = 64;  // queried by contact tests only: paired with nothing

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
    int cars = 0;
    double t = 0;
    long hits = 0;
    long stays = 0;

    btCollisionObject* addStatic(btCollisionShape* shape, const btVector3& at, int group, int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), group, mask);
        objects.push_back(std::move(o));
        return objects.back().get();
    }

    explicit RawWorld(int n) : cars(n) {
        const int staticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        world.setGravity(btVector3(0, -9.81f, 0));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
        addStatic(shapes.back().get(), btVector3(0, -0.5f, 0), btBroadphaseProxy::StaticFilter, staticMask);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(5, 6, 5)));
        for (int i = 0; i < kBuildings; ++i) {
            Vec3 p = buildingAt(i);
            addStatic(shapes.back().get(), btVector3(p.x, p.y, p.z), btBroadphaseProxy::StaticFilter, staticMask);
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.5f, 1, 3)));
        for (int i = 0; i < kTriggers; ++i) {
            Vec3 p = triggerAt(i);
            triggers.push_back(addStatic(shapes.back().get(), btVector3(p.x, p.y, p.z), kTriggerGroup, 0));
            triggers.back()->setCollisionFlags(triggers.back()->getCollisionFlags() |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.7f, 2.1f)));
        for (int i = 0; i < cars; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            auto* rb = new btRigidBody(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
            place(rb, i, 0);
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
        const btVector3 at[4] = {
            {-0.8f, 0.25f, 1.25f}, {0.8f, 0.25f, 1.25f}, {-0.8f, 0.25f, -1.45f}, {0.8f, 0.25f, -1.45f}};
        for (int i = 0; i < 4; ++i)
            vehicle->addWheel(at[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.25f, 0.34f, tuning, i < 2);
        world.addVehicle(vehicle.get());
        for (int i = 0; i < kWarmupSteps; ++i) step();
        hits = stays = 0;
    }
    ~RawWorld() {
        world.removeVehicle(vehicle.get());
        world.removeRigidBody(chassis.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void place(btRigidBody* rb, int i, double at) {
        float h = 0;
        Vec3 p = trafficAt(i, cars, at, &h);
        rb->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), h * kDeg2Rad), btVector3(p.x, p.y, p.z)));
    }

    // Bullet's convex ray cast reports rays that pass within about a
    // centimetre of a box's corner as hits; our layer tests boxes exactly, so
    // the raw probes keep only the hits the exact test confirms, or the two
    // worlds would count differently for no fault of either.
    struct ExactProbe : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                !boxHit(static_cast<const btBoxShape&>(*shape), r.m_collisionObject->getWorldTransform()))
                return m_closestHitFraction;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
        // Slab test of the ray against the box; a ray from inside counts as a hit.
        bool boxHit(const btBoxShape& box, const btTransform& pose) const {
            const btTransform inv = pose.inverse();
            const btVector3 a = inv * m_rayFromWorld, d = inv * m_rayToWorld - a;
            const btVector3 half = box.getHalfExtentsWithMargin();
            float enter = 0, exit = 1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (a[i] < -half[i] || a[i] > half[i]) return false;
                    continue;
                }
                float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                exit = std::min(exit, t1);
                if (enter > exit) return false;
            }
            return true;
        }
    };

    // What stands in a trigger: anything touching it except what never moves.
    struct Stays : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* trigger = nullptr;
        const btCollisionObject* last = nullptr;
        long n = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == trigger || (proxy->m_collisionFilterGroup & kTriggerGroup)) return false;
            return !(o->isStaticObject() && !o->isKinematicObject());
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 1e-4f) return 0;
            const btCollisionObject* o =
                w0->getCollisionObject() == trigger ? w1->getCollisionObject() : w0->getCollisionObject();
            if (o != last) ++n;
            last = o;
            return 0;
        }
    };

    void step() {
        t += kDt;
        for (int i = 0; i < cars; ++i) {
            btRigidBody* rb = traffic[static_cast<size_t>(i)];
            place(rb, i, t);
            if (!getenv("NOAABB")) world.updateSingleAabb(rb);
            const btTransform& tr = rb->getWorldTransform();
            const btVector3 f = tr.getBasis().getColumn(2), r = tr.getBasis().getColumn(0);
            for (int k = 0; k < kProbesPerCar; ++k) {
                Vec3 from, dir;
                probe({tr.getOrigin().x(), tr.getOrigin().y(), tr.getOrigin().z()}, {f.x(), f.y(), f.z()},
                      {r.x(), r.y(), r.z()}, k, from, dir);
                const btVector3 a(from.x, from.y, from.z), b = a + btVector3(dir.x, dir.y, dir.z) * kProbeLength;
                ExactProbe cb(a, b);
                cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ kTriggerGroup;  // probes see no trigger
                world.rayTest(a, b, cb);
                if (cb.hasHit()) ++hits;
            }
        }
        for (int i = 0; i < 2; ++i) {
            vehicle->applyEngineForce(1500, i);
            vehicle->setSteeringValue(0.3f, i);
        }
        world.stepSimulation(kDt, 0);
        for (btCollisionObject* trig : triggers) {
            Stays c;
            c.trigger = trig;
            world.contactTest(trig, c);
            stays += c.n;
        }
    }
    float playerReach() const {
        const btVector3& p = chassis->getWorldTransform().getOrigin();
        return std::sqrt(p.x() * p.x() + p.z() * p.z());
    }
};

void BM_TownStep_Engine(benchmark::State& state) {
    Log::setEcho(false);
    OurWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.step();
    benchmark::DoNotOptimize(w.hits);
    state.counters["probe_hits/step"] = static_cast<double>(w.hits) / static_cast<double>(state.iterations());
    state.counters["trigger_stays/step"] = static_cast<double>(w.stays) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TownStep_Engine)->ArgName("cars")->Arg(0)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_TownStep_RawBullet(benchmark::State& state) {
    RawWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.step();
    benchmark::DoNotOptimize(w.hits);
    state.counters["probe_hits/step"] = static_cast<double>(w.hits) / static_cast<double>(state.iterations());
    state.counters["trigger_stays/step"] = static_cast<double>(w.stays) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TownStep_RawBullet)->ArgName("cars")->Arg(0)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

/// Both worlds play the same steps at every car count: their probes must
/// meet the same number of things, or the two are not the same world and no
/// ratio of them means anything.
bool sameWorlds() {
    Log::setEcho(false);
    bool ok = true;
    for (int cars : kCarCounts) {
        OurWorld ours(cars);
        RawWorld raw(cars);
        float reach = 0;
        for (int s = 0; s < kCheckSteps; ++s) {
            ours.step();
            raw.step();
            reach = std::max({reach, ours.playerReach(), raw.playerReach()});
        }
        const bool same = ours.hits == raw.hits && reach < kPlayerRoom && (cars == 0 || ours.hits > 0);
        std::printf(
            "same world, %3d cars, %d steps: probe hits engine %ld, raw Bullet %ld; trigger stays %ld / %ld; "
            "player within %.1f m%s\n",
            cars, kCheckSteps, ours.hits, raw.hits, ours.stays, raw.stays, reach, same ? "" : "  <-- DIFFER");
        ok = ok && same;
    }
    return ok;
}

// Keeps each benchmark's time a step (the median of its repetitions when
// repeated) so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perStep;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                perStep[name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) perStep[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!sameWorlds()) {
        std::fprintf(stderr, "bench_physics: the engine's world and the raw Bullet world differ; no ratio is valid\n");
        return 1;
    }
    // The check alone, for the test suite: the worlds must stay the same as the engine changes.
    if (argc > 1 && std::string(argv[1]) == "--same-world-only") return 0;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int cars : kCarCounts) {
        const std::string n = "/cars:" + std::to_string(cars);
        auto ours = reporter.perStep.find("BM_TownStep_Engine" + n);
        auto raw = reporter.perStep.find("BM_TownStep_RawBullet" + n);
        if (ours != reporter.perStep.end() && raw != reporter.perStep.end() && raw->second > 0)
            std::printf("%3d cars: engine step / raw Bullet step: %.2f\n", cars, ours->second / raw->second);
    }
    benchmark::Shutdown();
    return 0;
}
