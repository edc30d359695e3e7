/*
 * Runs the physics step and keeps the Bullet world and the game's transforms in agreement. A step
 * first takes in what game code changed (syncIn, which ends in flush), then applies wheels and
 * drag, lets Bullet solve, writes the poses of dynamic bodies back and handles triggers last.
 * Changes of structure are only marked or queued when noticed; flush carries them out in one
 * place, bodies before colliders before wheels. Stamps of transform chains tell what has moved
 * since the last look, so whoever moves a transform or a Bullet object here must also renew the
 * stamp.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

PhysicsSystem::Impl::Impl() {
    world = std::make_unique<KeptBoundsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    // Static things move rarely; we refresh their bounds when they do.
    world->setForceUpdateAllAabbs(false);
    filter.impl = this;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // A bouncy body bounces off anything: ground, walls and trees keep
    // the default of none, and a product of the two would be none too.
    gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
        // Bullet has one such callback for the whole process, so this rule holds for every world
        // in it. A body of 0.8 on ground of 0 bounces with 0.8.
        return std::max(a->getRestitution(), b->getRestitution());
    };
}

PhysicsSystem::Impl::~Impl() {
    for (BodyNative* b : bodies) dropBody(b, false);
    for (ColliderNative* c : colliders) {
        if (c->object) world->removeCollisionObject(c->object.get());
        // Colliders may outlive the system; with both pointers cleared they no longer lead to what
        // is deleted here.
        c->collider->native_ = nullptr;
        c->collider->system_ = nullptr;
        delete c;
    }
    colliders.clear();
    bodies.clear();
    // Done by hand so that the world goes while the dispatcher, broadphase and solver it points to
    // still exist.
    world.reset();
}

// ------------------------------------------------------------ the step

void KeptBoundsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (o->getUserIndex() != kTagCollider) {
            updateSingleAabb(o);
            continue;
        }
        // Standalone colliders are static objects to Bullet, so it would hand
        // over their bounds unchecked; the pose is compared byte for byte.
        auto* n = static_cast<ColliderNative*>(o->getUserPointer());
        const btTransform& pose = o->getWorldTransform();
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bytes are what is meant; any doubt recomputes
        if (n->boundsKept && std::memcmp(&pose, &n->boundsPose, sizeof pose) == 0) {
            // The broadphase still gets its call, in the same turn as without the kept bounds;
            // only working them out from the shape is saved.
            m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), n->boundsMin, n->boundsMax, m_dispatcher1);
            continue;
        }
        updateSingleAabb(o);
        n->boundsKept = true;
        n->boundsPose = pose;
        // Read back from the proxy, so they include the widening that updateSingleAabb adds.
        n->boundsMin = o->getBroadphaseHandle()->m_aabbMin;
        n->boundsMax = o->getBroadphaseHandle()->m_aabbMax;
    }
}

void PhysicsSystem::Impl::flush() {
    if (!structureDirty && pendingBodies.empty()) return;
    // Cleared before the work, so that a change flagged while it runs is kept for the next flush.
    structureDirty = false;
    // Bodies first, so colliders and wheels can find them.
    auto pb = std::move(pendingBodies);
    pendingBodies.clear();
    // An entry may be out of date: the body may have its native already or have left the system
    // since it was queued.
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
        // Detached first, so a wheel queued again does not end up in a body's list twice.
        detachWheel(w);
        if (BodyNative* b = wheelBody(w)) {
            b->wheels.push_back(w);
            b->wheelsDirty = true;
        }
    }
    // Comes after all colliders and wheels are placed: a body that gained four colliders is
    // settled once, with its compound complete.
    for (BodyNative* b : bodies) {
        if (b->massDirty) applyBodySettings(*b, false);
        if (b->wheelsDirty) rebuildVehicle(*b);
    }
}

void PhysicsSystem::Impl::syncIn() {
    for (BodyNative* b : bodies) {
        applyBodySettings(*b, false);
        if (b->wheelsDirty) rebuildVehicle(*b);
        uint64_t s = chainStamp(&b->rb->transform());
        if (s != b->stamp) {
            b->stamp = s;
            btTransform pose = bodyPose(*b);
            b->body->setWorldTransform(pose);
            // Bullet derives a kinematic body's velocity from the gap between its interpolation
            // pose and its new pose, so that gap is left open. For a dynamic body the move is a
            // jump, not motion, and the gap is closed.
            if (!b->kinematic) b->body->setInterpolationWorldTransform(pose);
            world->updateSingleAabb(b->body.get());
        }
        for (ColliderNative* c : b->children) {
            uint64_t cs = chainStamp(&c->collider->transform(), &b->rb->transform());
            if (cs != c->stamp || keyChanged(*c)) {
                // Only marked here, because place would change b->children while this loop walks
                // it.
                c->dirty = true;
                structureDirty = true;
            }
        }
    }
    for (ColliderNative* n : colliders) {
        if (!n->object) {
            // A collider with neither object nor compound was left out by place or has not been
            // placed yet; children of compounds were checked above.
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
            // A plain move needs only a new pose and bounds. A new scale or another owning body
            // needs the collider placed afresh.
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
    // Every body and collider is up to date: syncMoved need look only at what moves from here on.
    Transform::clearMovedFollowed();
}

void PhysicsSystem::Impl::applyDrag(float dt) {
    for (BodyNative* b : bodies) {
        if (b->kinematic) continue;
        // Dividing instead of subtracting means that drag, however large, slows a body but never
        // turns it round: drag 2 at dt 0.02 leaves 1 / 1.04, about 0.96. Negative drag counts as
        // 0.
        float lin = 1.0f / (1.0f + std::max(b->rb->drag, 0.0f) * dt);
        float ang = 1.0f / (1.0f + std::max(b->rb->angularDrag, 0.0f) * dt);
        b->body->setLinearVelocity(b->body->getLinearVelocity() * lin);
        b->body->setAngularVelocity(b->body->getAngularVelocity() * ang);
        b->body->setRestitution(std::clamp(b->rb->bounciness, 0.0f, 1.0f));
    }
}

void PhysicsSystem::Impl::writeBack(float dt) {
    for (BodyNative* b : bodies) {
        if (!b->kinematic) {
            const btTransform& pose = b->body->getWorldTransform();
            // Bullet's pose sits at the centre of mass, the transform at the object's origin.
            // Unrotated, with com at (0, 0.5, 0), a pose at height 1.5 puts the transform at 1.
            btTransform obj = pose * btTransform(btQuaternion::getIdentity(), toBt(-b->com));
            Transform& t = b->rb->transform();
            t.setPosition(fromBt(obj.getOrigin()));
            t.setRotation(fromBt(obj.getRotation()));
            // Without a fresh stamp the next syncIn would take this write for a move by game code
            // and set the body's pose again.
            b->stamp = chainStamp(&t);
        }
        readWheels(*b, dt);
    }
}

void PhysicsSystem::Impl::step(float dt) {
    syncIn();
    for (BodyNative* b : bodies) applyWheelInputs(*b, dt);
    applyDrag(dt);
    // Wheels push before the solver and integration, not after them as a
    // Bullet action would: the velocity read between steps is then the
    // car's own, not one with next step's suspension impulse in it.
    for (BodyNative* b : bodies)
        if (b->vehicle) b->vehicle->updateVehicle(dt);
    // With 0 substeps Bullet advances by exactly dt in one go, neither splitting it nor carrying a
    // remainder over.
    world->stepSimulation(dt, 0);
    ++steps;
    writeBack(dt);
    runTriggers();
}

// ---------------------------------------------------------------- system

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::find() {
    if (!Engine::hasCurrent()) return nullptr;
    PhysicsSystem* s = Engine::current().system<PhysicsSystem>();
    // Warns once per process, however many callers find no system.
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
    // Bullet passes a new world gravity on only to bodies that are awake, so sleeping ones get it
    // here; vehicles hold a value of their own.
    for (BodyNative* b : impl_->bodies) {
        if (b->gravity) b->body->setGravity(toBt(g));
        if (b->vehicle) b->vehicle->gravity = toBt(g);
    }
}

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both rows are kept alike, so the order of the layers doesn't matter: ignoring 3 and 5 sets
    // bit 5 in row 3 and bit 3 in row 5.
    if (ignore) {
        impl_->ignoreMatrix[a] |= 1u << b;
        impl_->ignoreMatrix[b] |= 1u << a;
    } else {
        impl_->ignoreMatrix[a] &= ~(1u << b);
        impl_->ignoreMatrix[b] &= ~(1u << a);
    }
    ++impl_->standaloneVersion;
    // Pairs already made must be filtered again.
    impl_->world->getBroadphase()->resetPool(&impl_->dispatcher);
    for (int i = 0; i < impl_->world->getNumCollisionObjects(); ++i) {
        btCollisionObject* o = impl_->world->getCollisionObjectArray()[i];
        impl_->world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(),
                                                                                      &impl_->dispatcher);
    }
}

bool PhysicsSystem::layerCollisionIgnored(int a, int b) const { return impl_->ignored(a, b); }

// Takes in game changes without advancing time; stepCount stays as it was.
void PhysicsSystem::syncTransforms() {
    impl_->syncIn();
    impl_->syncTriggers();
}

int64_t PhysicsSystem::stepCount() const { return impl_->steps; }
// Bodies still waiting for flush are counted, so one shows up before its native exists.
int PhysicsSystem::bodyCount() const { return static_cast<int>(impl_->bodies.size() + impl_->pendingBodies.size()); }
int PhysicsSystem::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsSystem::overlapCount() const { return static_cast<int>(impl_->overlaps.size()); }

}  // namespace curbside
