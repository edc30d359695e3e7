// Trigger overlaps: after each step every trigger is tested against the world,
// the overlaps found are compared with the last step's and the differences
// delivered as exits, enters and stays (the order is in PhysicsSystem.h, what
// a handler may do in Component.h).
#include <algorithm>
#include <map>
#include <vector>

#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

namespace {

constexpr float kTriggerTolerance = 1e-4f;

struct TriggerQuery : btCollisionWorld::ContactResultCallback {
    PhysicsSystem::Impl* impl;
    ColliderNative* trigger;
    std::vector<ColliderNative*> hits;
    TriggerQuery(PhysicsSystem::Impl* i, ColliderNative* t) : impl(i), trigger(t) {}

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
        // A pair runTriggers would turn away for every collider behind the
        // proxy needs no contact test (a probe on the player's car against the
        // car's own body or the roads its layer ignores).
        if (tag == kTagCollider) return impl->pairAllowed(*trigger, *static_cast<ColliderNative*>(o->getUserPointer()));
        auto* body = static_cast<BodyNative*>(o->getUserPointer());
        if (trigger->owner && trigger->owner == body->rb) return false;
        for (const ColliderNative* c : body->children)
            if (impl->pairAllowed(*trigger, *c)) return true;
        return false;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > kTriggerTolerance) return 0;
        bool firstIsTrigger = w0->getCollisionObject() == trigger->object.get();
        const btCollisionObjectWrapper* w = firstIsTrigger ? w1 : w0;
        int index = firstIsTrigger ? index1 : index0;
        ColliderNative* n = PhysicsSystem::Impl::leaf(w->getCollisionObject(), w->getCollisionShape(), index);
        if (n && (hits.empty() || hits.back() != n)) hits.push_back(n);
        return 0;
    }
};

btDbvtVolume queryBounds(const ColliderNative& trigger) {
    btVector3 lo, hi;
    trigger.object->getCollisionShape()->getAabb(trigger.object->getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

bool meets(const btCollisionObject* o, const btDbvtVolume& bounds) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    return proxy && proxy->leaf && Intersect(proxy->leaf->volume, bounds);
}

// A still trigger pairs only with bodies and with triggers carried by a body
// (see TriggerQuery::needsCollision), and Bullet's query meets a proxy exactly
// when its tree volume meets the trigger's bounds. So instead of walking the
// broadphase tree for them, the few such proxies are looked at directly and
// each one the query would have met gets the same contact test.
void queryStill(PhysicsSystem::Impl& impl, ColliderNative& trigger, TriggerQuery& q) {
    const btDbvtVolume bounds = queryBounds(trigger);
    btCollisionObject* self = trigger.object.get();
    auto test = [&](btCollisionObject* o) {
        if (meets(o, bounds) && q.needsCollision(o->getBroadphaseHandle())) impl.world->contactPairTest(self, o, q);
    };
    for (BodyNative* b : impl.bodies)
        if (b->body->isInWorld()) test(b->body.get());
    for (ColliderNative* t : impl.triggers)
        if (t->owner && t != &trigger) test(t->object.get());
}

// Whether a trigger a body carries could find anything: what its query would
// keep is a body of another with a collider it pairs with, or a standalone
// collider it pairs with, whose tree volume meets its bounds.
bool pairNear(PhysicsSystem::Impl& impl, const ColliderNative& trigger) {
    const btDbvtVolume bounds = queryBounds(trigger);
    for (const BodyNative* b : impl.bodies) {
        if (!b->body->isInWorld() || b->rb == trigger.owner || !meets(b->body.get(), bounds)) continue;
        for (const ColliderNative* c : b->children)
            if (impl.pairAllowed(trigger, *c)) return true;
    }
    for (const ColliderNative* n : impl.pairableWith(trigger.collider->layer))
        if (n != &trigger && meets(n->object.get(), bounds) && impl.pairAllowed(trigger, *n)) return true;
    return false;
}

}  // namespace

const std::vector<ColliderNative*>& PhysicsSystem::Impl::pairableWith(int layer) {
    auto it = std::find_if(pairable.begin(), pairable.end(), [&](const Pairable& p) { return p.layer == layer; });
    if (it == pairable.end()) it = pairable.insert(pairable.end(), Pairable{layer, ~uint64_t{0}, {}});
    if (it->version != standaloneVersion) {
        it->version = standaloneVersion;
        it->colliders.clear();
        for (ColliderNative* n : colliders)
            if (n->object && !ignored(layer, n->collider->layer)) it->colliders.push_back(n);
    }
    return it->colliders;
}

bool PhysicsSystem::Impl::pairAllowed(const ColliderNative& t, const ColliderNative& o) const {
    if (&t == &o) return false;
    if (!o.collider->isActiveAndEnabled()) return false;
    if (!t.owner && !o.owner) return false;
    if (t.owner && t.owner == o.owner) return false;
    return !ignored(t.collider->layer, o.collider->layer);
}

void PhysicsSystem::Impl::syncTriggers() {
    for (ColliderNative* n : triggers) {
        uint64_t s = chainStamp(&n->collider->transform());
        if (s != n->stamp) {
            n->stamp = s;
            n->object->setWorldTransform(colliderPose(*n->collider));
            world->updateSingleAabb(n->object.get());
        }
    }
}

void PhysicsSystem::Impl::deliver(Collider& self, Collider& other, int kind) {
    for (Behaviour* b : self.gameObject().getComponents<Behaviour>()) {
        if (!b->isActiveAndEnabled()) continue;
        if (kind == 0) b->onTriggerEnter(other);
        else if (kind == 1) b->onTriggerStay(other);
        else b->onTriggerExit(other);
    }
}

void PhysicsSystem::Impl::deliverPair(const Ref<Collider>& trig, const Ref<Collider>& other, int kind) {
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

void PhysicsSystem::Impl::runTriggers() {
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
        if (!t->owner) queryStill(*this, *t, q);
        else if (pairNear(*this, *t)) world->contactTest(t->object.get(), q);
        for (ColliderNative* o : q.hits) {
            if (!pairAllowed(*t, *o)) continue;
            const ColliderNative* a = t;
            const ColliderNative* b = o;
            // Two triggers make one pair, named by the older one.
            if (o->collider->isTrigger && o->collider->creationOrder() < t->collider->creationOrder()) std::swap(a, b);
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
    for (auto& e : events) deliverPair(e.pair.trigger, e.pair.other, e.kind);
}

void PhysicsSystem::Impl::endOverlapsOf(Collider* c, bool notify) {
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

}  // namespace curbside
