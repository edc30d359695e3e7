// Ray casts. They bring what game code moved into the world first, so a probe
// sees transforms as they are now, not as they were at the last step.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

namespace {
constexpr float kMaxRay = 1e5f;
}  // namespace

bool PhysicsSystem::Impl::RayCollector::needsCollision(btBroadphaseProxy* proxy) const {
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

void PhysicsSystem::Impl::RayCollector::boxHit(ColliderNative& n, const btCollisionObject* o) {
    if (!accepts(n)) return;
    float fraction = 2;
    btVector3 normal(0, 1, 0);
    exactBoxHit(static_cast<const btBoxShape&>(*n.shape), o->getWorldTransform(), fraction, normal);
    if (fraction > 1 || fraction > m_closestHitFraction) return;
    found.push_back({&n, o, fraction, normal});
    m_collisionObject = o;
    if (!all) m_closestHitFraction = fraction;
}

bool PhysicsSystem::Impl::RayCollector::accepts(const ColliderNative& n) const {
    if (!n.collider->isActiveAndEnabled()) return false;
    if (n.collider->isTrigger && !hitTriggers) return false;
    int layer = n.collider->layer;
    return !(layer >= 0 && layer < 32 && !((mask >> layer) & 1u));
}

btScalar PhysicsSystem::Impl::RayCollector::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btCollisionShape* shape = nullptr;
    if (r.m_collisionObject->getUserIndex() == kTagBody) {
        auto* b = static_cast<BodyNative*>(r.m_collisionObject->getUserPointer());
        if (child >= 0 && child < b->compound->getNumChildShapes()) shape = b->compound->getChildShape(child);
    }
    ColliderNative* n = leaf(r.m_collisionObject, shape, -1);
    if (!n || !accepts(*n)) return m_closestHitFraction;
    btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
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
void PhysicsSystem::Impl::RayCollector::exactBoxHit(const btBoxShape& box, const btTransform& pose, float& fraction,
                                                    btVector3& normal) const {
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

void PhysicsSystem::Impl::gatherMoved(Transform* moved) {
    movedWalk.assign(1, moved);
    while (!movedWalk.empty()) {
        Transform* t = movedWalk.back();
        movedWalk.pop_back();
        for (const auto& c : t->gameObject().components()) {
            if (c->hasTrait(Component::kBodyTrait)) {
                if (BodyNative* b = nativeOf(static_cast<Rigidbody*>(c.get())); b && !b->moved) {
                    b->moved = true;
                    movedBodies.push_back(b);
                }
            } else if (c->hasTrait(Component::kColliderTrait)) {
                if (ColliderNative* n = nativeOf(static_cast<Collider*>(c.get())); n && n->object && !n->moved) {
                    n->moved = true;
                    movedColliders.push_back(n);
                }
            }
        }
        for (Transform* child : t->children())
            if (child->followed()) movedWalk.push_back(child);
    }
}

void PhysicsSystem::Impl::syncMoved() {
    // A probe after another with nothing moved or added in between finds the world as it was.
    const uint64_t now = Transform::latestStamp();
    if (now == movedSyncedAt && !structureDirty && pendingBodies.empty()) return;
    flush();
    // Only a body or collider on the chain of a moved transform can have
    // moved. They are brought in in list order, as a walk over all of them
    // would be: the broadphase tree, and so the order of pairs and ray hits,
    // follows the order of its updates.
    for (Transform* t : Transform::movedFollowed()) gatherMoved(t);
    std::sort(movedBodies.begin(), movedBodies.end(), [](auto* a, auto* b) { return a->index < b->index; });
    std::sort(movedColliders.begin(), movedColliders.end(), [](auto* a, auto* b) { return a->index < b->index; });
    for (BodyNative* b : movedBodies) {
        b->moved = false;
        uint64_t s = chainStamp(&b->rb->transform());
        if (s == b->stamp) continue;
        b->stamp = s;
        btTransform pose = bodyPose(*b);
        b->body->setWorldTransform(pose);
        if (!b->kinematic) b->body->setInterpolationWorldTransform(pose);
        world->updateSingleAabb(b->body.get());
    }
    for (ColliderNative* n : movedColliders) {
        n->moved = false;
        uint64_t s = chainStamp(&n->collider->transform());
        if (s == n->stamp) continue;
        n->stamp = s;
        // A rescale or a new owner waits for the step; the place is needed now.
        n->object->setWorldTransform(colliderPose(*n->collider));
        world->updateSingleAabb(n->object.get());
    }
    movedBodies.clear();
    movedColliders.clear();
    Transform::clearMovedFollowed();
    movedSyncedAt = now;
}

namespace {
bool fillHit(const PhysicsSystem::Impl&, Vec3 origin, Vec3 dir, float dist, const ColliderNative& n,
             const btVector3& normal, float fraction, RaycastHit& hit) {
    hit.collider = n.collider;
    hit.rigidbody = n.collider->attachedRigidbody();
    hit.distance = fraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(normal).normalized();
    return true;
}
}  // namespace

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

}  // namespace curbside
