#pragma once
// The physics world's private state, shared by the files that keep it:
//   PhysicsSystem.cpp    the world and the step (sync in, drag, Bullet, write back)
//   PhysicsBodies.cpp    rigid bodies: creation, settings, velocities and forces
//   PhysicsShapes.cpp    colliders: shapes built from their fields, placed on a body or alone
//   PhysicsWheels.cpp    wheel colliders joined to their body's vehicle, read back after the step
//   TyreModel.cpp        the cars' tyre grip (limits in TyreModel.h)
//   PhysicsQueries.cpp   ray casts
//   PhysicsContacts.cpp  which bodies touch after a step
//   PhysicsTriggers.cpp  trigger overlaps and their events
// Only those files include this header: it brings in Bullet, which nothing
// outside src/platform/physics sees.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace curbside {

// Our math types and Bullet's agree component for component (both use the
// usual quaternion and cross-product formulas), so conversion is a copy.
inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Broadphase groups tell the kinds of object apart in our own filters.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 64;

// User index of a Bullet object says what its user pointer is.
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

// Highest change stamp on the way from `t` up to, but not including, `stop`.
// Stamps come from one global counter, so any move on the way raises it.
inline uint64_t chainStamp(const Transform* t, const Transform* stop = nullptr) {
    uint64_t s = 0;
    for (; t && t != stop; t = t->parent()) s = std::max(s, t->changeStamp());
    return s;
}

/// Bullet's ray-cast vehicle with our own tyre friction (TyreModel.cpp).
class CarVehicle : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    btVector3 gravity{0, -9.81f, 0};
    std::string name;  ///< the body's object, for the log

    void updateFriction(btScalar dt) override;

private:
    struct GripRow;
    int gatherGripRows(btScalar dt, GripRow* rows);
    void drive(GripRow* rows, int count, btScalar dt);
    void grip(GripRow* rows, int count, const btVector3& pull);
    bool warnedPastLimit_ = false;
};

struct BodyNative;

/// The parameters a shape was built from, compared every step to notice edits.
struct ShapeKey {
    std::array<float, 12> v{};
    bool operator==(const ShapeKey&) const = default;
    Vec3 scale() const { return {v[6], v[7], v[8]}; }
};

struct ColliderNative {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object;  // standalone: static colliders and triggers
    BodyNative* compoundOf = nullptr;           // set while a child of a body's compound
    Rigidbody* owner = nullptr;                 // the body it belongs to (also for triggers)
    ShapeKey key;                               // shape parameters it was built with
    uint64_t stamp = 0;                         // chain stamp its pose was taken at
    bool dirty = true;
    bool moved = false;  // gathered by syncMoved
    size_t index = 0;    // in Impl::colliders
    // The broadphase bounds Bullet last worked out for `object`, and the pose they were worked out at.
    bool boundsKept = false;
    btTransform boundsPose;
    btVector3 boundsMin, boundsMax;
};

struct BodyNative {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<CarVehicle> vehicle;
    std::vector<WheelCollider*> wheels;  // in vehicle order
    std::vector<ColliderNative*> children;
    bool massDirty = true;
    bool wheelsDirty = false;
    float mass = -1;
    bool kinematic = false;
    bool gravity = true;
    uint32_t constraints = 0xffffffffu;
    Vec3 com;
    uint64_t stamp = 0;
    int layer = 0;
    bool moved = false;  // gathered by syncMoved
    size_t index = 0;
};

/// Bullet's world, except that a step hands the broadphase the bounds a
/// standalone collider had last step when its pose is bit for bit the same,
/// instead of working them out again: the broadphase gets the same calls with
/// the same bounds, in the same order, so its tree is the one Bullet's own
/// pass would make (static colliders count as active and are given their
/// bounds every step).
class KeptBoundsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
};

struct Overlap {
    Ref<Collider> trigger;
    Ref<Collider> other;
};
using PairKey = std::pair<uint64_t, uint64_t>;

/// Bullet's default pools hold 4096 contact manifolds and as many collision
/// algorithms, and making them writes to every slot (some 5 MB) when the world
/// is made. A level keeps far fewer at once, and past a pool Bullet takes them
/// from the heap instead, so smaller pools only make the start cheaper.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct PhysicsSystem::Impl {
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
            if ((g0 | g1) & kGroupTrigger) return false;  // triggers are queried, never paired
            const int still = kGroupStatic | kGroupKinematic;
            if ((g0 & still) && (g1 & still)) return false;
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            return !impl->ignored(impl->layerOf(o0), impl->layerOf(o1));
        }
    } filter;

    std::vector<BodyNative*> bodies;
    std::vector<ColliderNative*> colliders;
    std::vector<ColliderNative*> triggers;  // sorted by creation order when queried
    std::vector<WheelCollider*> pendingWheels;
    std::set<Rigidbody*> pendingBodies;
    bool structureDirty = false;
    bool triggersSorted = true;
    // The standalone colliders each trigger layer can pair with, for the
    // triggers carried by bodies; rebuilt when standalone objects come or go
    // or the ignored layers change (standaloneVersion moves on).
    struct Pairable {
        int layer;
        uint64_t version;
        std::vector<ColliderNative*> colliders;
    };
    std::vector<Pairable> pairable;
    uint64_t standaloneVersion = 0;
    const std::vector<ColliderNative*>& pairableWith(int layer);

    std::map<PairKey, Overlap> overlaps;
    uint32_t ignoreMatrix[32] = {};
    int64_t steps = 0;

    Impl();
    ~Impl();

    bool ignored(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return false;
        return (ignoreMatrix[a] >> b) & 1u;
    }
    int layerOf(const btCollisionObject* o) const {
        if (o->getUserIndex() == kTagCollider)
            return static_cast<ColliderNative*>(o->getUserPointer())->collider->layer;
        if (o->getUserIndex() == kTagBody) return static_cast<BodyNative*>(o->getUserPointer())->layer;
        return 0;
    }

    static BodyNative* nativeOf(const Rigidbody* rb) { return static_cast<BodyNative*>(rb->native_); }
    static ColliderNative* nativeOf(const Collider* c) { return static_cast<ColliderNative*>(c->native_); }

    /// The leaf collider behind a Bullet object and, for compounds, a child index.
    static ColliderNative* leaf(const btCollisionObject* o, const btCollisionShape* shape, int childIndex) {
        if (shape && shape->getUserPointer()) return static_cast<ColliderNative*>(shape->getUserPointer());
        if (!o) return nullptr;
        if (o->getUserIndex() == kTagCollider) return static_cast<ColliderNative*>(o->getUserPointer());
        if (o->getUserIndex() == kTagBody) {
            auto* b = static_cast<BodyNative*>(o->getUserPointer());
            if (childIndex >= 0 && childIndex < b->compound->getNumChildShapes())
                return static_cast<ColliderNative*>(b->compound->getChildShape(childIndex)->getUserPointer());
        }
        return nullptr;
    }

    // --- bodies (PhysicsBodies.cpp)
    Rigidbody* ownerOf(const Collider* c) const;
    btTransform objectPose(const Transform& t) const;
    btTransform bodyPose(const BodyNative& b) const;
    void createBody(Rigidbody* rb);
    void addBodyToWorld(BodyNative& b);
    void dropBody(BodyNative* b, bool rehome);
    void applyBodySettings(BodyNative& b, bool fresh);

    // --- colliders (PhysicsShapes.cpp)
    ShapeKey shapeKey(const Collider& c, Vec3 scale) const;
    bool keyChanged(const ColliderNative& n) const;
    std::unique_ptr<btCollisionShape> buildShape(ColliderNative& n, Vec3 scale);
    /// World pose of a collider's shape: its transform with `center` applied.
    btTransform colliderPose(const Collider& c) const;
    void detach(ColliderNative& n);
    void place(ColliderNative& n);
    void removeColliderNative(ColliderNative* n);

    // --- wheels (PhysicsWheels.cpp)
    void queueWheel(WheelCollider* w);
    BodyNative* wheelBody(WheelCollider* w) const;
    void detachWheel(WheelCollider* w);
    struct WheelGeometry {
        btVector3 connection, direction, axle;
    };
    WheelGeometry wheelGeometry(const BodyNative& b, const WheelCollider& w) const;
    void rebuildVehicle(BodyNative& b);
    void applyWheelInputs(BodyNative& b, float dt);
    void readWheels(BodyNative& b, float dt);

    // --- rays (PhysicsQueries.cpp)

    /// Ray callback that sees our colliders, one leaf at a time.
    struct RayCollector : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        bool hitTriggers;
        uint32_t mask;
        const btCollisionObject* skip = nullptr;
        bool all = false;
        struct Found {
            ColliderNative* leaf;
            const btCollisionObject* object;
            float fraction;
            btVector3 normal;
        };
        std::vector<Found> found;

        btVector3 from, to;

        RayCollector(const Impl* i, bool triggers, uint32_t m, const btVector3& f, const btVector3& t)
            : impl(i), hitTriggers(triggers), mask(m), from(f), to(t) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        void boxHit(ColliderNative& n, const btCollisionObject* o);
        bool accepts(const ColliderNative& n) const;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
        /// Slab test of the ray against the box; keeps the inputs if it misses.
        void exactBoxHit(const btBoxShape& box, const btTransform& pose, float& fraction, btVector3& normal) const;
    };

    /// A vehicle's wheel rays, cast through RayCollector past the car's own body (PhysicsWheels.cpp).
    struct WheelRaycaster : btVehicleRaycaster {
        Impl* impl;
        btRigidBody* self;
        std::vector<ColliderNative*> lastHits;
        WheelRaycaster(Impl* i, btRigidBody* s) : impl(i), self(s) {}
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    };

    /// Only what game code moved since the last look, for ray casts between steps.
    void syncMoved();
    /// The bodies and standalone colliders at or under a moved transform.
    void gatherMoved(Transform* moved);
    uint64_t movedSyncedAt = ~uint64_t{0};  // Transform::latestStamp() at the last syncMoved
    std::vector<BodyNative*> movedBodies;   // syncMoved's working lists
    std::vector<ColliderNative*> movedColliders;
    std::vector<Transform*> movedWalk;

    // --- the step (PhysicsSystem.cpp)
    void flush();
    /// Pushes game-code moves into the world.
    void syncIn();
    void applyDrag(float dt);
    void writeBack(float dt);
    void step(float dt);

    // --- triggers (PhysicsTriggers.cpp)
    bool pairAllowed(const ColliderNative& t, const ColliderNative& o) const;
    void syncTriggers();
    void deliver(Collider& self, Collider& other, int kind);
    void deliverPair(const Ref<Collider>& trig, const Ref<Collider>& other, int kind);
    void runTriggers();
    /// Ends the overlaps of a collider that leaves play; the other side hears of it at once.
    void endOverlapsOf(Collider* c, bool notify);
};

}  // namespace curbside
