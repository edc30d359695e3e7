#include "platform/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace curbside {

namespace {

// Our math types and Bullet's agree component for component (both use the
// usual quaternion and cross-product formulas), so conversion is a copy.
btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Broadphase groups tell the kinds of object apart in our own filters.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 64;

// User index of a Bullet object says what its user pointer is.
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

constexpr float kTriggerTolerance = 1e-4f;
constexpr float kMaxRay = 1e5f;

// Highest change stamp on the way from `t` up to, but not including, `stop`.
// Stamps come from one global counter, so any move on the way raises it.
uint64_t chainStamp(const Transform* t, const Transform* stop = nullptr) {
    uint64_t s = 0;
    for (; t && t != stop; t = t->parent()) s = std::max(s, t->changeStamp());
    return s;
}

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

} // namespace


/// Bullet's ray-cast vehicle with our own tyre friction: every wheel's side
/// and brake impulses are worked out in a few sweeps against the body's
/// current velocity (so four wheels do not each cancel the whole slide and
/// overshoot, which rocks a car standing still), and the tangential pull of
/// this step's gravity is included, so a braked car stays put.
class CarVehicle : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    btVector3 gravity{0, -9.81f, 0};

    void updateFriction(btScalar dt) override {
        btRigidBody& body = *getRigidBody();
        const int n = getNumWheels();
        if (n == 0 || body.getInvMass() == 0) return;
        struct Row {
            btVector3 rel, relRoll, side, fwd;
            btScalar maxImpulse, brake, sideSum = 0, fwdSum = 0;
            bool driven;
        };
        Row rows[16];
        int count = 0;
        int index[16];
        const btVector3 com = body.getCenterOfMassPosition();
        const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
        for (int i = 0; i < n && count < 16; ++i) {
            btWheelInfo& w = m_wheelInfo[i];
            w.m_skidInfo = 1;
            if (!w.m_raycastInfo.m_isInContact) continue;
            const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
            btVector3 axle = -w.m_worldTransform.getBasis().getColumn(getRightAxis());
            axle -= normal * normal.dot(axle);
            if (axle.length2() < 1e-8f) continue;
            axle.normalize();
            Row& r = rows[count];
            r.rel = w.m_raycastInfo.m_contactPointWS - com;
            r.relRoll = r.rel - up * (up.dot(r.rel) * (1 - w.m_rollInfluence));
            r.side = axle;
            r.fwd = normal.cross(axle).normalized();
            r.maxImpulse = std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce) * dt * w.m_frictionSlip;
            r.driven = w.m_engineForce != 0;
            r.brake = w.m_brake;
            r.sideSum = r.fwdSum = 0;
            index[count] = i;
            ++count;
        }
        if (count == 0) return;

        auto effectiveMass = [&](const btVector3& rel, const btVector3& dir) {
            btVector3 rxd = rel.cross(dir);
            btScalar denom = body.getInvMass() + rxd.dot(body.getInvInertiaTensorWorld() * rxd);
            return denom > 0 ? 1 / denom : btScalar(0);
        };
        const btVector3 pull = gravity * dt;  // added to the body's velocity after this
        auto contactVelocity = [&](const btVector3& rel) {
            return body.getVelocityInLocalPoint(rel) + (body.getFlags() & BT_DISABLE_WORLD_GRAVITY ? btVector3(0, 0, 0) : pull);
        };

        // Drive first: it is a push, limited by what the tyre can take.
        for (int k = 0; k < count; ++k) {
            Row& r = rows[k];
            if (!r.driven) continue;
            btScalar want = m_wheelInfo[index[k]].m_engineForce * dt;
            btScalar got = std::clamp(want, -r.maxImpulse, r.maxImpulse);
            if (std::fabs(got) < std::fabs(want)) m_wheelInfo[index[k]].m_skidInfo = got / want;
            r.fwdSum = got;
            body.applyImpulse(r.fwd * got, r.rel);
        }
        for (int sweep = 0; sweep < 6; ++sweep) {
            for (int k = 0; k < count; ++k) {
                Row& r = rows[k];
                if (!r.driven && r.brake > 0) {
                    btScalar v = contactVelocity(r.rel).dot(r.fwd);
                    btScalar next = std::clamp(r.fwdSum - v * effectiveMass(r.rel, r.fwd), -r.brake, r.brake);
                    next = std::clamp(next, -r.maxImpulse, r.maxImpulse);
                    body.applyImpulse(r.fwd * (next - r.fwdSum), r.rel);
                    r.fwdSum = next;
                }
                btScalar sideLimit = std::sqrt(std::max(btScalar(0), r.maxImpulse * r.maxImpulse - r.fwdSum * r.fwdSum));
                btScalar v = contactVelocity(r.rel).dot(r.side);
                btScalar next = std::clamp(r.sideSum - v * effectiveMass(r.rel, r.side), -sideLimit, sideLimit);
                if (sideLimit > 0 && std::fabs(next) >= sideLimit) m_wheelInfo[index[k]].m_skidInfo = 0.5f;
                // Side grip acts lower than the contact when roll influence is small: less body roll.
                body.applyImpulse(r.side * (next - r.sideSum), r.relRoll);
                r.sideSum = next;
            }
        }
    }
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
    size_t index = 0;                           // in Impl::colliders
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
    size_t index = 0;
};

struct Overlap {
    Ref<Collider> trigger;
    Ref<Collider> other;
};
using PairKey = std::pair<uint64_t, uint64_t>;

struct PhysicsSystem::Impl {
    btDefaultCollisionConfiguration config;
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

    std::map<PairKey, Overlap> overlaps;
    uint32_t ignoreMatrix[32] = {};
    int64_t steps = 0;
    bool dispatching = false;

    Impl() {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        // Static things move rarely; we refresh their bounds when they do.
        world->setForceUpdateAllAabbs(false);
        filter.impl = this;
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // A bouncy body bounces off anything: ground, walls and trees keep
        // the default of none, and a product of the two would be none too.
        gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
            return std::max(a->getRestitution(), b->getRestitution());
        };
    }

    ~Impl() {
        for (BodyNative* b : bodies) dropBody(b, false);
        for (ColliderNative* c : colliders) {
            if (c->object) world->removeCollisionObject(c->object.get());
            c->collider->native_ = nullptr;
            c->collider->system_ = nullptr;
            delete c;
        }
        colliders.clear();
        bodies.clear();
        world.reset();
    }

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

    // ------------------------------------------------------------ bodies

    Rigidbody* ownerOf(const Collider* c) const {
        for (const Transform* t = &c->transform(); t; t = t->parent())
            for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
                if (rb->native_) return rb;
        return nullptr;
    }

    btTransform objectPose(const Transform& t) const {
        return btTransform(toBt(t.rotation()), toBt(t.position()));
    }

    btTransform bodyPose(const BodyNative& b) const {
        btTransform obj = objectPose(b.rb->transform());
        return obj * btTransform(btQuaternion::getIdentity(), toBt(b.com));
    }

    void createBody(Rigidbody* rb) {
        auto* b = new BodyNative;
        b->rb = rb;
        b->com = rb->centerOfMass;
        b->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get(), btVector3(1, 1, 1));
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setUserPointer(b);
        b->body->setUserIndex(kTagBody);
        b->body->setActivationState(DISABLE_DEACTIVATION);
        b->body->setDamping(0, 0);  // drag is ours, see applyDrag
        b->body->setSleepingThresholds(0, 0);
        btTransform pose = bodyPose(*b);
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        b->stamp = chainStamp(&rb->transform());
        b->index = bodies.size();
        bodies.push_back(b);
        rb->native_ = b;
        applyBodySettings(*b, true);
        b->body->setLinearVelocity(toBt(rb->pendingVelocity_));
        b->body->setAngularVelocity(toBt(rb->pendingAngular_));
        if (rb->pendingForce_.sqrLength() > 0) b->body->applyCentralForce(toBt(rb->pendingForce_));
        if (rb->pendingTorque_.sqrLength() > 0) b->body->applyTorque(toBt(rb->pendingTorque_));
        rb->pendingVelocity_ = rb->pendingAngular_ = rb->pendingForce_ = rb->pendingTorque_ = Vec3{};
        // Colliders under it now belong to it.
        for (Transform* t : rb->transform().gatherChildren(true))
            for (Collider* c : t->gameObject().getComponents<Collider>())
                if (ColliderNative* n = nativeOf(c)) n->dirty = true;
        for (Transform* t : rb->transform().gatherChildren(true))
            for (WheelCollider* w : t->gameObject().getComponents<WheelCollider>())
                if (w->registered_) queueWheel(w);
        structureDirty = true;
    }

    void addBodyToWorld(BodyNative& b) {
        int group = b.kinematic ? kGroupKinematic : kGroupDynamic;
        world->addRigidBody(b.body.get(), group, -1);
    }

    void dropBody(BodyNative* b, bool rehome) {
        b->vehicle.reset();
        if (b->body->isInWorld()) world->removeRigidBody(b->body.get());
        for (ColliderNative* c : b->children) {
            c->compoundOf = nullptr;
            c->owner = nullptr;
            c->dirty = true;
        }
        for (ColliderNative* c : colliders)
            if (c->owner == b->rb) {
                c->owner = nullptr;
                c->dirty = true;
            }
        for (WheelCollider* w : b->wheels) {
            w->grounded_ = false;
            w->rpm_ = 0;
            if (rehome && w->registered_) queueWheel(w);
        }
        b->rb->native_ = nullptr;
        if (rehome) {
            // Keep what it was doing in case the body comes back.
            b->rb->pendingVelocity_ = fromBt(b->body->getLinearVelocity());
            b->rb->pendingAngular_ = fromBt(b->body->getAngularVelocity());
            bodies[b->index] = bodies.back();
            bodies[b->index]->index = b->index;
            bodies.pop_back();
            structureDirty = true;
        }
        delete b;
    }

    void applyBodySettings(BodyNative& b, bool fresh) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        bool kinematicChanged = fresh || rb.isKinematic != b.kinematic;
        if (kinematicChanged) {
            bool inWorld = body.isInWorld();
            if (inWorld) world->removeRigidBody(&body);
            b.kinematic = rb.isKinematic;
            int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
            if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(flags);
            if (b.kinematic) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                // Velocity is measured from where the transform was last step.
                body.setInterpolationWorldTransform(body.getWorldTransform());
            }
            b.massDirty = true;
            b.wheelsDirty = true;
            addBodyToWorld(b);
        }
        if (rb.centerOfMass != b.com) {
            // Keep the object where it is; the body's frame moves under it.
            btTransform obj = body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-b.com));
            b.com = rb.centerOfMass;
            btTransform pose = obj * btTransform(btQuaternion::getIdentity(), toBt(b.com));
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            for (ColliderNative* c : b.children) c->dirty = true;
            b.wheelsDirty = true;
            structureDirty = true;
        }
        if (b.massDirty || rb.mass != b.mass) {
            b.mass = rb.mass;
            b.massDirty = false;
            if (b.kinematic) {
                body.setMassProps(0, btVector3(0, 0, 0));
            } else {
                float m = std::max(rb.mass, 1e-4f);
                btVector3 inertia(m, m, m);
                if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(m, inertia);
                body.setMassProps(m, inertia);
            }
            body.updateInertiaTensor();
            b.gravity = !rb.useGravity;  // force the gravity refresh below
        }
        if (rb.useGravity != b.gravity) {
            b.gravity = rb.useGravity;
            int flags = body.getFlags();
            if (b.gravity) {
                body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(world->getGravity());
            } else {
                body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(btVector3(0, 0, 0));
            }
        }
        if (rb.constraints != b.constraints) {
            b.constraints = rb.constraints;
            uint32_t f = rb.constraints;
            btVector3 lin(f & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                          f & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                          f & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f);
            btVector3 ang(f & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
                          f & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
                          f & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f);
            body.setLinearFactor(lin);
            body.setAngularFactor(ang);
            // A freeze stops motion on that axis at once, as one expects.
            body.setLinearVelocity(body.getLinearVelocity() * lin);
            body.setAngularVelocity(body.getAngularVelocity() * ang);
        }
    }

    // ------------------------------------------------------------ colliders

    ShapeKey shapeKey(const Collider& c, Vec3 scale) const {
        ShapeKey k;
        k.v = {static_cast<float>(c.kind()), c.center.x, c.center.y, c.center.z, c.isTrigger ? 1.f : 0.f,
               static_cast<float>(c.layer), scale.x, scale.y, scale.z, 0, 0, 0};
        switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            k.v[9] = b.size.x;
            k.v[10] = b.size.y;
            k.v[11] = b.size.z;
            break;
        }
        case Collider::Kind::Sphere: k.v[9] = static_cast<const SphereCollider&>(c).radius; break;
        case Collider::Kind::Capsule: {
            auto& cc = static_cast<const CapsuleCollider&>(c);
            k.v[9] = cc.radius;
            k.v[10] = cc.height;
            k.v[11] = static_cast<float>(cc.direction);
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            k.v[9] = static_cast<float>(m.meshVersion());
            k.v[10] = static_cast<float>(m.vertices.size());
            k.v[11] = static_cast<float>(m.indices.size());
            break;
        }
        }
        return k;
    }

    bool keyChanged(const ColliderNative& n) const {
        // Scale is compared only when the transform moved (see syncIn).
        return !(shapeKey(*n.collider, n.key.scale()) == n.key);
    }

    std::unique_ptr<btCollisionShape> buildShape(ColliderNative& n, Vec3 scale) {
        const Collider& c = *n.collider;
        scale = absVec(scale);
        n.mesh.reset();
        switch (c.kind()) {
        case Collider::Kind::Box: {
            Vec3 half = absVec(Vec3::scale(static_cast<const BoxCollider&>(c).size, scale)) * 0.5f;
            half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
            auto s = std::make_unique<btBoxShape>(toBt(half));
            // The default margin would round small boxes' corners off; keep it within the box.
            s->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return s;
        }
        case Collider::Kind::Sphere: {
            float r = static_cast<const SphereCollider&>(c).radius * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, 1e-3f));
        }
        case Collider::Kind::Capsule: {
            auto& cc = static_cast<const CapsuleCollider&>(c);
            int d = std::clamp(cc.direction, 0, 2);
            float along = d == 0 ? scale.x : d == 1 ? scale.y : scale.z;
            float across = d == 0 ? std::max(scale.y, scale.z) : d == 1 ? std::max(scale.x, scale.z)
                                                                        : std::max(scale.x, scale.y);
            float r = std::max(cc.radius * across, 1e-3f);
            float h = std::max(cc.height * along - 2 * r, 0.0f);
            if (d == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            if (m.indices.size() < 3) return nullptr;
            n.mesh = std::make_unique<btTriangleMesh>();
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                uint32_t a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
                if (a >= m.vertices.size() || b >= m.vertices.size() || d >= m.vertices.size()) continue;
                n.mesh->addTriangle(toBt(Vec3::scale(m.vertices[a], scale)), toBt(Vec3::scale(m.vertices[b], scale)),
                                    toBt(Vec3::scale(m.vertices[d], scale)), true);
            }
            if (n.mesh->getNumTriangles() == 0) {
                n.mesh.reset();
                return nullptr;
            }
            return std::make_unique<btBvhTriangleMeshShape>(n.mesh.get(), true);
        }
        }
        return nullptr;
    }

    /// World pose of a collider's shape: its transform with `center` applied.
    btTransform colliderPose(const Collider& c) const {
        const Transform& t = c.transform();
        return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
    }

    void detach(ColliderNative& n) {
        if (n.compoundOf) {
            BodyNative* b = n.compoundOf;
            b->compound->removeChildShape(n.shape.get());
            b->children.erase(std::remove(b->children.begin(), b->children.end(), &n), b->children.end());
            b->massDirty = true;
            n.compoundOf = nullptr;
        }
        if (n.object) {
            world->removeCollisionObject(n.object.get());
            n.object.reset();
        }
        n.owner = nullptr;
        auto it = std::find(triggers.begin(), triggers.end(), &n);
        if (it != triggers.end()) triggers.erase(it);
    }

    void place(ColliderNative& n) {
        Collider& c = *n.collider;
        detach(n);
        Vec3 scale = c.transform().lossyScale();
        n.key = shapeKey(c, scale);
        n.dirty = false;
        n.shape = buildShape(n, scale);
        if (!n.shape) {
            if (c.kind() == Collider::Kind::Mesh)
                Log::warning("mesh collider on '" + c.gameObject().name + "' has no triangles");
            return;
        }
        n.shape->setUserPointer(&n);
        Rigidbody* owner = ownerOf(&c);
        n.owner = owner;
        BodyNative* b = owner ? nativeOf(owner) : nullptr;
        if (b && !c.isTrigger) {
            if (c.kind() == Collider::Kind::Mesh && !b->kinematic) {
                Log::warning("mesh collider on '" + c.gameObject().name +
                             "' cannot move with a dynamic body; it is left out");
                return;
            }
            btTransform rel = bodyPose(*b).inverse() * colliderPose(c);
            b->compound->addChildShape(rel, n.shape.get());
            b->children.push_back(&n);
            b->massDirty = true;
            n.compoundOf = b;
            n.stamp = chainStamp(&c.transform(), &owner->transform());
            if (b->children.size() == 1 || b->children.front() == &n) b->layer = c.layer;
            // A changed compound needs fresh bounds in the broadphase.
            if (b->body->isInWorld()) world->updateSingleAabb(b->body.get());
            return;
        }
        n.object = std::make_unique<btCollisionObject>();
        n.object->setCollisionShape(n.shape.get());
        n.object->setWorldTransform(colliderPose(c));
        n.object->setUserPointer(&n);
        n.object->setUserIndex(kTagCollider);
        n.stamp = chainStamp(&c.transform());
        if (c.isTrigger) {
            n.object->setCollisionFlags(n.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                        btCollisionObject::CF_STATIC_OBJECT);
            world->addCollisionObject(n.object.get(), kGroupTrigger, 0);
            triggers.push_back(&n);
            triggersSorted = false;
        } else {
            n.object->setCollisionFlags(n.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            world->addCollisionObject(n.object.get(), kGroupStatic, -1);
        }
    }

    void removeColliderNative(ColliderNative* n) {
        detach(*n);
        colliders[n->index] = colliders.back();
        colliders[n->index]->index = n->index;
        colliders.pop_back();
        n->collider->native_ = nullptr;
        delete n;
    }

    // ------------------------------------------------------------ wheels

    void queueWheel(WheelCollider* w) {
        if (std::find(pendingWheels.begin(), pendingWheels.end(), w) == pendingWheels.end())
            pendingWheels.push_back(w);
        structureDirty = true;
    }

    BodyNative* wheelBody(WheelCollider* w) const {
        for (const Transform* t = &w->transform(); t; t = t->parent())
            for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
                if (rb->native_) return nativeOf(rb);
        return nullptr;
    }

    void detachWheel(WheelCollider* w) {
        for (BodyNative* b : bodies) {
            auto it = std::find(b->wheels.begin(), b->wheels.end(), w);
            if (it != b->wheels.end()) {
                b->wheels.erase(it);
                b->wheelsDirty = true;
            }
        }
    }

    struct WheelGeometry {
        btVector3 connection, direction, axle;
    };
    WheelGeometry wheelGeometry(const BodyNative& b, const WheelCollider& w) const {
        btTransform inv = bodyPose(b).inverse();
        const Transform& t = w.transform();
        btVector3 top = inv * toBt(t.transformPoint(w.center));
        btMatrix3x3 rot = inv.getBasis();
        btVector3 down = rot * toBt(t.rotation() * Vec3::down());
        btVector3 axle = rot * toBt(t.rotation() * Vec3::left());
        return {top, down.normalized(), axle.normalized()};
    }

    void rebuildVehicle(BodyNative& b) {
        b.wheelsDirty = false;
        b.vehicle.reset();
        if (b.wheels.empty() || b.kinematic) return;
        if (!b.raycaster) b.raycaster = std::make_unique<WheelRaycaster>(this, b.body.get());
        btRaycastVehicle::btVehicleTuning tuning;
        b.vehicle = std::make_unique<CarVehicle>(tuning, b.body.get(), b.raycaster.get());
        b.vehicle->gravity = world->getGravity();
        b.vehicle->setCoordinateSystem(0, 1, 2);
        for (WheelCollider* w : b.wheels) {
            WheelGeometry g = wheelGeometry(b, *w);
            btWheelInfo& info = b.vehicle->addWheel(g.connection, g.direction, g.axle, w->suspensionDistance,
                                                    w->radius, tuning, g.connection.z() > 0);
            info.m_raycastInfo.m_suspensionLength = w->suspensionDistance;
        }
    }

    void applyWheelInputs(BodyNative& b, float dt) {
        if (!b.vehicle) return;
        float mass = b.body->getInvMass() > 0 ? 1.0f / b.body->getInvMass() : 1.0f;
        for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
            WheelCollider& w = *b.wheels[static_cast<size_t>(i)];
            btWheelInfo& info = b.vehicle->getWheelInfo(i);
            WheelGeometry g = wheelGeometry(b, w);
            info.m_chassisConnectionPointCS = g.connection;
            info.m_wheelDirectionCS = g.direction;
            info.m_wheelAxleCS = g.axle;
            float r = std::max(w.radius, 0.01f);
            info.m_wheelsRadius = r;
            info.m_suspensionRestLength1 = std::max(w.suspensionDistance, 0.0f);
            info.m_maxSuspensionTravelCm = std::max(w.suspensionDistance, 0.0f) * 100.0f;
            // Bullet's spring and damper work per unit of chassis mass.
            info.m_suspensionStiffness = w.suspensionSpring / mass;
            info.m_wheelsDampingCompression = w.suspensionDamper / mass;
            info.m_wheelsDampingRelaxation = w.suspensionDamper / mass;
            info.m_maxSuspensionForce = w.maxSuspensionForce;
            info.m_frictionSlip = w.frictionSlip;
            info.m_rollInfluence = w.rollInfluence;
            info.m_steering = w.steerAngle * kDeg2Rad;
            // Bullet brakes only an undriven wheel and takes the brake as an
            // impulse limit per step; torque on both sides nets out here.
            float motor = w.motorTorque;
            float brake = std::max(w.brakeTorque, 0.0f);
            if (brake >= std::fabs(motor)) {
                info.m_engineForce = 0;
                info.m_brake = (brake - std::fabs(motor)) / r * dt;
            } else {
                info.m_engineForce = (motor > 0 ? motor - brake : motor + brake) / r;
                info.m_brake = 0;
            }
        }
    }

    void readWheels(BodyNative& b, float dt) {
        if (!b.vehicle) {
            for (WheelCollider* w : b.wheels) {
                w->grounded_ = false;
                w->rpm_ = 0;
            }
            return;
        }
        for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
            WheelCollider& w = *b.wheels[static_cast<size_t>(i)];
            const btWheelInfo& info = b.vehicle->getWheelInfo(i);
            w.grounded_ = info.m_raycastInfo.m_isInContact;
            // Bullet turns the wheel by the ground speed along the body's forward.
            float revsPerSecond = dt > 0 ? info.m_deltaRotation / dt / (2 * kPi) : 0;
            w.rpm_ = revsPerSecond * 60.0f;
            w.spinDegrees_ = maths::wrap360(w.spinDegrees_ + revsPerSecond * 360.0f * dt);
            w.suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
            w.hit_ = WheelHit{};
            if (w.grounded_) {
                w.hit_.point = fromBt(info.m_raycastInfo.m_contactPointWS);
                w.hit_.normal = fromBt(info.m_raycastInfo.m_contactNormalWS);
                w.hit_.force = std::min(info.m_wheelsSuspensionForce, info.m_maxSuspensionForce);
                w.hit_.collider = nullptr;
                auto* rc = static_cast<WheelRaycaster*>(b.raycaster.get());
                if (i < static_cast<int>(rc->lastHits.size()) && rc->lastHits[static_cast<size_t>(i)])
                    w.hit_.collider = rc->lastHits[static_cast<size_t>(i)]->collider;
            }
            btVector3 centre = info.m_raycastInfo.m_hardPointWS +
                               info.m_raycastInfo.m_wheelDirectionWS * info.m_raycastInfo.m_suspensionLength;
            w.posePosition_ = fromBt(centre);
            w.poseRotation_ = (w.transform().rotation() * Quat::angleAxis(w.steerAngle, Vec3::up()) *
                               Quat::angleAxis(w.spinDegrees_, Vec3::right()))
                                  .normalized();
            w.poseValid_ = true;
        }
        if (auto* rc = static_cast<WheelRaycaster*>(b.raycaster.get())) rc->lastHits.clear();
    }

    // ------------------------------------------------------------ rays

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

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == skip) return false;
            if (!hitTriggers && (proxy->m_collisionFilterGroup & kGroupTrigger)) return false;
            if (o->getUserIndex() == kTagCollider) {
                auto* n = static_cast<ColliderNative*>(o->getUserPointer());
                if (n->collider->kind() == Collider::Kind::Box) {
                    // Bullet's convex ray cast misses or is off by centimetres on
                    // large boxes (the ground, a road); standalone boxes are ours.
                    const_cast<RayCollector*>(this)->boxHit(*n, o);
                    return false;
                }
            }
            return o->getUserIndex() == kTagCollider || o->getUserIndex() == kTagBody;
        }

        void boxHit(ColliderNative& n, const btCollisionObject* o) {
            if (!accepts(n)) return;
            float fraction = 2;
            btVector3 normal(0, 1, 0);
            exactBoxHit(static_cast<const btBoxShape&>(*n.shape), o->getWorldTransform(), fraction, normal);
            if (fraction > 1 || fraction > m_closestHitFraction) return;
            found.push_back({&n, o, fraction, normal});
            m_collisionObject = o;
            if (!all) m_closestHitFraction = fraction;
        }

        bool accepts(const ColliderNative& n) const {
            if (!n.collider->isActiveAndEnabled()) return false;
            if (n.collider->isTrigger && !hitTriggers) return false;
            int layer = n.collider->layer;
            return !(layer >= 0 && layer < 32 && !((mask >> layer) & 1u));
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const btCollisionShape* shape = nullptr;
            if (r.m_collisionObject->getUserIndex() == kTagBody) {
                auto* b = static_cast<BodyNative*>(r.m_collisionObject->getUserPointer());
                if (child >= 0 && child < b->compound->getNumChildShapes()) shape = b->compound->getChildShape(child);
            }
            ColliderNative* n = leaf(r.m_collisionObject, shape, -1);
            if (!n || !accepts(*n)) return m_closestHitFraction;
            btVector3 normal = normalInWorld ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            float fraction = r.m_hitFraction;
            if (n->collider->kind() == Collider::Kind::Box) {
                // Bullet's convex ray cast is off by centimetres on large boxes
                // (a road, the ground); wheels would ride on that noise.
                btTransform pose = r.m_collisionObject->getWorldTransform();
                if (n->compoundOf && shape) pose = pose * n->compoundOf->compound->getChildTransform(child);
                exactBoxHit(static_cast<const btBoxShape&>(*n->shape), pose, fraction, normal);
            }
            found.push_back({n, r.m_collisionObject, fraction, normal});
            m_collisionObject = r.m_collisionObject;
            if (!all) m_closestHitFraction = std::min(m_closestHitFraction, fraction);
            return all ? m_closestHitFraction : fraction;
        }

        /// Slab test of the ray against the box; keeps the inputs if it misses.
        void exactBoxHit(const btBoxShape& box, const btTransform& pose, float& fraction, btVector3& normal) const {
            btTransform inv = pose.inverse();
            btVector3 a = inv * from, b = inv * to, d = b - a;
            btVector3 half = box.getHalfExtentsWithMargin();
            float tEnter = 0, tExit = 1;
            int axis = -1;
            float sign = 0;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (a[i] < -half[i] || a[i] > half[i]) return;
                    continue;
                }
                float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
                float s = -1;
                if (t0 > t1) {
                    std::swap(t0, t1);
                    s = 1;
                }
                if (t0 > tEnter) {
                    tEnter = t0;
                    axis = i;
                    sign = s;
                }
                tExit = std::min(tExit, t1);
                if (tEnter > tExit) return;
            }
            if (axis < 0) return;  // starts inside: leave it to Bullet
            btVector3 local(0, 0, 0);
            local[axis] = sign;
            fraction = tEnter;
            normal = pose.getBasis() * local;
        }
    };

    struct WheelRaycaster : btVehicleRaycaster {
        Impl* impl;
        btRigidBody* self;
        std::vector<ColliderNative*> lastHits;
        WheelRaycaster(Impl* i, btRigidBody* s) : impl(i), self(s) {}
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            RayCollector cb(impl, false, 0xffffffffu, from, to);
            cb.skip = self;
            impl->world->rayTest(from, to, cb);
            const RayCollector::Found* best = nullptr;
            for (auto& f : cb.found)
                if (!best || f.fraction < best->fraction) best = &f;
            lastHits.push_back(best ? best->leaf : nullptr);
            if (!best) return nullptr;
            result.m_hitPointInWorld = from.lerp(to, best->fraction);
            result.m_hitNormalInWorld = best->normal.normalized();
            result.m_distFraction = best->fraction;
            return const_cast<btCollisionObject*>(best->object);
        }
    };

    // ------------------------------------------------------------ the step

    void flush() {
        if (!structureDirty && pendingBodies.empty()) return;
        structureDirty = false;
        // Bodies first, so colliders and wheels can find them.
        auto pb = std::move(pendingBodies);
        pendingBodies.clear();
        for (Rigidbody* rb : pb)
            if (!rb->native_ && rb->system_) createBody(rb);
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderNative* n = colliders[i];
            if (!n->dirty) continue;
            place(*n);
        }
        auto pw = std::move(pendingWheels);
        pendingWheels.clear();
        for (WheelCollider* w : pw) {
            if (!w->registered_) continue;
            detachWheel(w);
            if (BodyNative* b = wheelBody(w)) {
                b->wheels.push_back(w);
                b->wheelsDirty = true;
            }
        }
        for (BodyNative* b : bodies) {
            if (b->massDirty) applyBodySettings(*b, false);
            if (b->wheelsDirty) rebuildVehicle(*b);
        }
    }

    /// Only what game code moved since the last look, for ray casts between steps.
    void syncMoved();
    uint64_t movedSyncedAt = ~uint64_t{0};  // Transform::latestStamp() at the last syncMoved

    /// Pushes game-code moves into the world.
    void syncIn() {
        for (BodyNative* b : bodies) {
            applyBodySettings(*b, false);
            if (b->wheelsDirty) rebuildVehicle(*b);
            uint64_t s = chainStamp(&b->rb->transform());
            if (s != b->stamp) {
                b->stamp = s;
                btTransform pose = bodyPose(*b);
                b->body->setWorldTransform(pose);
                if (!b->kinematic) b->body->setInterpolationWorldTransform(pose);
                world->updateSingleAabb(b->body.get());
            }
            for (ColliderNative* c : b->children) {
                uint64_t cs = chainStamp(&c->collider->transform(), &b->rb->transform());
                if (cs != c->stamp || keyChanged(*c)) {
                    c->dirty = true;
                    structureDirty = true;
                }
            }
        }
        for (ColliderNative* n : colliders) {
            if (!n->object) {
                if (!n->compoundOf && keyChanged(*n)) {
                    n->dirty = true;
                    structureDirty = true;
                }
                continue;
            }
            uint64_t s = chainStamp(&n->collider->transform());
            if (s != n->stamp) {
                n->stamp = s;
                Vec3 scale = n->collider->transform().lossyScale();
                if (!(shapeKey(*n->collider, scale) == n->key) || ownerOf(n->collider) != n->owner) {
                    n->dirty = true;
                    structureDirty = true;
                    continue;
                }
                n->object->setWorldTransform(colliderPose(*n->collider));
                world->updateSingleAabb(n->object.get());
            } else if (keyChanged(*n)) {
                n->dirty = true;
                structureDirty = true;
            }
        }
        flush();
    }

    void applyDrag(float dt) {
        for (BodyNative* b : bodies) {
            if (b->kinematic) continue;
            float lin = 1.0f / (1.0f + std::max(b->rb->drag, 0.0f) * dt);
            float ang = 1.0f / (1.0f + std::max(b->rb->angularDrag, 0.0f) * dt);
            b->body->setLinearVelocity(b->body->getLinearVelocity() * lin);
            b->body->setAngularVelocity(b->body->getAngularVelocity() * ang);
            b->body->setRestitution(std::clamp(b->rb->bounciness, 0.0f, 1.0f));
        }
    }

    void writeBack(float dt) {
        for (BodyNative* b : bodies) {
            if (!b->kinematic) {
                const btTransform& pose = b->body->getWorldTransform();
                btTransform obj = pose * btTransform(btQuaternion::getIdentity(), toBt(-b->com));
                Transform& t = b->rb->transform();
                t.setPosition(fromBt(obj.getOrigin()));
                t.setRotation(fromBt(obj.getRotation()));
                b->stamp = chainStamp(&t);
            }
            readWheels(*b, dt);
        }
    }

    // ------------------------------------------------------------ triggers

    struct TriggerQuery : btCollisionWorld::ContactResultCallback {
        Impl* impl;
        ColliderNative* trigger;
        std::vector<ColliderNative*> hits;
        TriggerQuery(Impl* i, ColliderNative* t) : impl(i), trigger(t) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == trigger->object.get()) return false;
            int tag = o->getUserIndex();
            if (tag != kTagCollider && tag != kTagBody) return false;
            // Two things that never move raise no events (no body on either side).
            if (!trigger->owner && (proxy->m_collisionFilterGroup & (kGroupStatic | kGroupTrigger))) {
                if (tag != kTagCollider) return false;
                if (!static_cast<ColliderNative*>(o->getUserPointer())->owner) return false;
            }
            return true;
        }

        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > kTriggerTolerance) return 0;
            bool firstIsTrigger = w0->getCollisionObject() == trigger->object.get();
            const btCollisionObjectWrapper* w = firstIsTrigger ? w1 : w0;
            int index = firstIsTrigger ? index1 : index0;
            ColliderNative* n = leaf(w->getCollisionObject(), w->getCollisionShape(), index);
            if (n && (hits.empty() || hits.back() != n)) hits.push_back(n);
            return 0;
        }
    };

    bool pairAllowed(const ColliderNative& t, const ColliderNative& o) const {
        if (&t == &o) return false;
        if (!o.collider->isActiveAndEnabled()) return false;
        if (!t.owner && !o.owner) return false;
        if (t.owner && t.owner == o.owner) return false;
        return !ignored(t.collider->layer, o.collider->layer);
    }

    void syncTriggers() {
        for (ColliderNative* n : triggers) {
            uint64_t s = chainStamp(&n->collider->transform());
            if (s != n->stamp) {
                n->stamp = s;
                n->object->setWorldTransform(colliderPose(*n->collider));
                world->updateSingleAabb(n->object.get());
            }
        }
    }

    void deliver(Collider& self, Collider& other, int kind) {
        for (Behaviour* b : self.gameObject().getComponents<Behaviour>()) {
            if (!b->isActiveAndEnabled()) continue;
            if (kind == 0) b->onTriggerEnter(other);
            else if (kind == 1) b->onTriggerStay(other);
            else b->onTriggerExit(other);
        }
    }

    void deliverPair(const Ref<Collider>& trig, const Ref<Collider>& other, int kind) {
        Collider* t = trig.get();
        Collider* o = other.get();
        if (!t || !o) return;
        if (kind != 2) {
            // Enter and stay only while both are still in play.
            if (!nativeOf(t) || !nativeOf(o) || !t->isActiveAndEnabled() || !o->isActiveAndEnabled()) return;
        }
        deliver(*t, *o, kind);
        if (kind != 2 && (!t->isActiveAndEnabled() || !o->isActiveAndEnabled())) return;
        deliver(*o, *t, kind);
    }

    void runTriggers() {
        syncTriggers();
        if (!triggersSorted) {
            std::sort(triggers.begin(), triggers.end(), [](ColliderNative* a, ColliderNative* b) {
                return a->collider->creationOrder() < b->collider->creationOrder();
            });
            triggersSorted = true;
        }
        std::map<PairKey, Overlap> now;
        for (ColliderNative* t : triggers) {
            if (!t->collider->isActiveAndEnabled()) continue;
            TriggerQuery q(this, t);
            world->contactTest(t->object.get(), q);
            for (ColliderNative* o : q.hits) {
                if (!pairAllowed(*t, *o)) continue;
                const ColliderNative* a = t;
                const ColliderNative* b = o;
                // Two triggers make one pair, named by the older one.
                if (o->collider->isTrigger && o->collider->creationOrder() < t->collider->creationOrder())
                    std::swap(a, b);
                PairKey k{a->collider->creationOrder(), b->collider->creationOrder()};
                now.emplace(k, Overlap{Ref<Collider>(a->collider), Ref<Collider>(b->collider)});
            }
        }
        struct Event {
            int kind;
            Overlap pair;
        };
        std::vector<Event> events;
        for (auto& [k, p] : overlaps)
            if (!now.count(k)) events.push_back({2, p});
        for (auto& [k, p] : now)
            if (!overlaps.count(k)) events.push_back({0, p});
        for (auto& [k, p] : now) events.push_back({1, p});
        overlaps = std::move(now);
        dispatching = true;
        for (auto& e : events) deliverPair(e.pair.trigger, e.pair.other, e.kind);
        dispatching = false;
    }

    /// Ends the overlaps of a collider that leaves play; the other side hears of it at once.
    void endOverlapsOf(Collider* c, bool notify) {
        std::vector<Overlap> gone;
        for (auto it = overlaps.begin(); it != overlaps.end();) {
            if (it->second.trigger.get() == c || it->second.other.get() == c) {
                gone.push_back(it->second);
                it = overlaps.erase(it);
            } else {
                ++it;
            }
        }
        if (!notify) return;
        for (auto& p : gone) {
            Collider* t = p.trigger.get();
            Collider* o = p.other.get();
            if (!t || !o) continue;
            if (t == c) deliver(*o, *t, 2);
            else deliver(*t, *o, 2);
        }
    }

    void step(float dt) {
        syncIn();
        for (BodyNative* b : bodies) applyWheelInputs(*b, dt);
        applyDrag(dt);
        // Wheels push before the solver and integration, not after them as a
        // Bullet action would: the velocity read between steps is then the
        // car's own, not one with next step's suspension impulse in it.
        for (BodyNative* b : bodies)
            if (b->vehicle) b->vehicle->updateVehicle(dt);
        world->stepSimulation(dt, 0);
        ++steps;
        writeBack(dt);
        runTriggers();
    }
};

// ---------------------------------------------------------------- system

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::find() {
    if (!Engine::hasCurrent()) return nullptr;
    PhysicsSystem* s = Engine::current().system<PhysicsSystem>();
    static bool warned = false;
    if (!s && !warned) {
        warned = true;
        Log::warning("no physics system: colliders and bodies are inert");
    }
    return s;
}

void PhysicsSystem::physicsStep(float dt) {
    if (dt <= 0) return;
    impl_->step(dt);
}

Vec3 PhysicsSystem::gravity() const { return fromBt(impl_->world->getGravity()); }
void PhysicsSystem::setGravity(Vec3 g) {
    impl_->world->setGravity(toBt(g));
    for (BodyNative* b : impl_->bodies) {
        if (b->gravity) b->body->setGravity(toBt(g));
        if (b->vehicle) b->vehicle->gravity = toBt(g);
    }
}

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        impl_->ignoreMatrix[a] |= 1u << b;
        impl_->ignoreMatrix[b] |= 1u << a;
    } else {
        impl_->ignoreMatrix[a] &= ~(1u << b);
        impl_->ignoreMatrix[b] &= ~(1u << a);
    }
    // Pairs already made must be filtered again.
    impl_->world->getBroadphase()->resetPool(&impl_->dispatcher);
    for (int i = 0; i < impl_->world->getNumCollisionObjects(); ++i) {
        btCollisionObject* o = impl_->world->getCollisionObjectArray()[i];
        impl_->world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(),
                                                                                      &impl_->dispatcher);
    }
}

bool PhysicsSystem::layerCollisionIgnored(int a, int b) const { return impl_->ignored(a, b); }

void PhysicsSystem::syncTransforms() {
    impl_->syncIn();
    impl_->syncTriggers();
}

void PhysicsSystem::Impl::syncMoved() {
    // A probe after another with nothing moved or added in between finds the world as it was.
    const uint64_t now = Transform::latestStamp();
    if (now == movedSyncedAt && !structureDirty && pendingBodies.empty()) return;
    flush();
    for (BodyNative* b : bodies) {
        uint64_t s = chainStamp(&b->rb->transform());
        if (s == b->stamp) continue;
        b->stamp = s;
        btTransform pose = bodyPose(*b);
        b->body->setWorldTransform(pose);
        if (!b->kinematic) b->body->setInterpolationWorldTransform(pose);
        world->updateSingleAabb(b->body.get());
    }
    for (ColliderNative* n : colliders) {
        if (!n->object) continue;
        uint64_t s = chainStamp(&n->collider->transform());
        if (s == n->stamp) continue;
        n->stamp = s;
        // A rescale or a new owner waits for the step; the place is needed now.
        n->object->setWorldTransform(colliderPose(*n->collider));
        world->updateSingleAabb(n->object.get());
    }
    movedSyncedAt = now;
}

namespace {
bool fillHit(const PhysicsSystem::Impl&, Vec3 origin, Vec3 dir, float dist,
             const ColliderNative& n, const btVector3& normal, float fraction, RaycastHit& hit) {
    hit.collider = n.collider;
    hit.rigidbody = n.collider->attachedRigidbody();
    hit.distance = fraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(normal).normalized();
    return true;
}
} // namespace

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers,
                            uint32_t layerMask) {
    hit = RaycastHit{};
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
    float dist = std::min(maxDistance, kMaxRay);
    impl_->syncMoved();
    Impl::RayCollector cb(impl_.get(), hitTriggers, layerMask, toBt(origin), toBt(origin + dir * dist));
    impl_->world->rayTest(cb.from, cb.to, cb);
    const Impl::RayCollector::Found* best = nullptr;
    for (auto& f : cb.found)
        if (!best || f.fraction < best->fraction) best = &f;
    if (!best) return false;
    return fillHit(*impl_, origin, dir, dist, *best->leaf, best->normal, best->fraction, hit);
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                                  uint32_t layerMask) {
    std::vector<RaycastHit> out;
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return out;
    float dist = std::min(maxDistance, kMaxRay);
    impl_->syncMoved();
    Impl::RayCollector cb(impl_.get(), hitTriggers, layerMask, toBt(origin), toBt(origin + dir * dist));
    cb.all = true;
    impl_->world->rayTest(cb.from, cb.to, cb);
    std::sort(cb.found.begin(), cb.found.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& f : cb.found) {
        RaycastHit h;
        fillHit(*impl_, origin, dir, dist, *f.leaf, f.normal, f.fraction, h);
        out.push_back(h);
    }
    return out;
}

int64_t PhysicsSystem::stepCount() const { return impl_->steps; }
int PhysicsSystem::bodyCount() const { return static_cast<int>(impl_->bodies.size() + impl_->pendingBodies.size()); }
int PhysicsSystem::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsSystem::overlapCount() const { return static_cast<int>(impl_->overlaps.size()); }

// --- registration ---------------------------------------------------------

void PhysicsSystem::addBody(Rigidbody* rb) {
    if (rb->native_) return;
    rb->system_ = this;
    impl_->pendingBodies.insert(rb);
    impl_->structureDirty = true;
}

void PhysicsSystem::removeBody(Rigidbody* rb) {
    impl_->pendingBodies.erase(rb);
    if (BodyNative* b = Impl::nativeOf(rb)) impl_->dropBody(b, true);
}

void PhysicsSystem::addCollider(Collider* c) {
    if (c->native_) return;
    auto* n = new ColliderNative;
    n->collider = c;
    n->ref = c;
    n->index = impl_->colliders.size();
    impl_->colliders.push_back(n);
    c->native_ = n;
    c->system_ = this;
    impl_->structureDirty = true;
}

void PhysicsSystem::removeCollider(Collider* c, bool notify) {
    ColliderNative* n = Impl::nativeOf(c);
    if (!n) return;
    impl_->removeColliderNative(n);
    impl_->endOverlapsOf(c, notify);
}

void PhysicsSystem::addWheel(WheelCollider* w) {
    w->system_ = this;
    w->registered_ = true;
    impl_->queueWheel(w);
}

void PhysicsSystem::removeWheel(WheelCollider* w) {
    w->registered_ = false;
    impl_->pendingWheels.erase(std::remove(impl_->pendingWheels.begin(), impl_->pendingWheels.end(), w),
                               impl_->pendingWheels.end());
    impl_->detachWheel(w);
    for (BodyNative* b : impl_->bodies)
        if (b->wheelsDirty) impl_->rebuildVehicle(*b);
    w->grounded_ = false;
    w->rpm_ = 0;
}

// --- body state -----------------------------------------------------------

Vec3 PhysicsSystem::bodyVelocity(const Rigidbody& rb) const {
    BodyNative* b = Impl::nativeOf(&rb);
    return b ? fromBt(b->body->getLinearVelocity()) : rb.pendingVelocity_;
}

void PhysicsSystem::setBodyVelocity(Rigidbody& rb, Vec3 v) {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) {
        rb.pendingVelocity_ = v;
        return;
    }
    if (b->kinematic) return;
    b->body->setLinearVelocity(toBt(v) * b->body->getLinearFactor());
}

Vec3 PhysicsSystem::bodyAngularVelocity(const Rigidbody& rb) const {
    BodyNative* b = Impl::nativeOf(&rb);
    return b ? fromBt(b->body->getAngularVelocity()) : rb.pendingAngular_;
}

void PhysicsSystem::setBodyAngularVelocity(Rigidbody& rb, Vec3 w) {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) {
        rb.pendingAngular_ = w;
        return;
    }
    if (b->kinematic) return;
    b->body->setAngularVelocity(toBt(w) * b->body->getAngularFactor());
}

Vec3 PhysicsSystem::bodyCenterOfMass(const Rigidbody& rb) const {
    if (BodyNative* b = Impl::nativeOf(&rb)) return fromBt(b->body->getCenterOfMassPosition());
    return rb.transform().transformPoint(rb.centerOfMass);
}

Vec3 PhysicsSystem::bodyPointVelocity(const Rigidbody& rb, Vec3 p) const {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) return rb.pendingVelocity_;
    return fromBt(b->body->getVelocityInLocalPoint(toBt(p) - b->body->getCenterOfMassPosition()));
}

void PhysicsSystem::bodyForce(Rigidbody& rb, Vec3 force, Vec3 worldPoint, bool atPoint, int mode) {
    BodyNative* b = Impl::nativeOf(&rb);
    auto m = static_cast<ForceMode>(mode);
    if (!b) {
        float mass = std::max(rb.mass, 1e-4f);
        switch (m) {
        case ForceMode::Force: rb.pendingForce_ += force; break;
        case ForceMode::Acceleration: rb.pendingForce_ += force * mass; break;
        case ForceMode::Impulse: rb.pendingVelocity_ += force / mass; break;
        case ForceMode::VelocityChange: rb.pendingVelocity_ += force; break;
        }
        return;
    }
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    float mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
    btVector3 f = toBt(force);
    btVector3 rel = atPoint ? toBt(worldPoint) - body.getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (m) {
    case ForceMode::Force: body.applyForce(f, rel); break;
    case ForceMode::Acceleration: body.applyForce(f * mass, rel); break;
    case ForceMode::Impulse: body.applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: body.applyImpulse(f * mass, rel); break;
    }
}

void PhysicsSystem::bodyTorque(Rigidbody& rb, Vec3 torque, int mode) {
    BodyNative* b = Impl::nativeOf(&rb);
    if (!b) {
        rb.pendingTorque_ += torque;
        return;
    }
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    btVector3 t = toBt(torque);
    switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force: body.applyTorque(t); break;
    case ForceMode::Acceleration: body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: body.applyTorqueImpulse(body.getInvInertiaTensorWorld().inverse() * t); break;
    }
}

} // namespace curbside
