/*
 * Ties a collider's life to the physics world: enabling hands it to the PhysicsSystem found at
 * that moment, and disabling, destroying or deleting takes it out again while it still has native
 * data there.
 */
#include "platform/physics/Collider.h"

#include <atomic>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace curbside {

namespace {
std::atomic<uint64_t> g_colliderOrder{0};
}  // namespace

Collider::Collider() : order_(++g_colliderOrder) { traits_ |= kColliderTrait; }

// native_ and system_ are not copied, so a copy starts outside the world.
Collider::Collider(const Collider& other)
    : Component(other),
      center(other.center),
      isTrigger(other.isTrigger),
      layer(other.layer),
      order_(++g_colliderOrder) {}

Collider::~Collider() {
    if (native_ && system_) system_->removeCollider(this, false);
}

// Climbs from the collider's own object to the root. The nearest active body wins, so a disabled
// one is passed over for one higher up.
Rigidbody* Collider::attachedRigidbody() const {
    // Asked for every ray hit: the kind is told by its trait, not a cast.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (c->hasTrait(kBodyTrait) && c->isActiveAndEnabled()) return static_cast<Rigidbody*>(c.get());
    return nullptr;
}

void Collider::onEnable() {
    if (PhysicsSystem* s = PhysicsSystem::find()) s->addCollider(this);
}

void Collider::onDisable() {
    if (native_ && system_) system_->removeCollider(this);
}

void Collider::onDestroy() {
    if (native_ && system_) system_->removeCollider(this);
}

}  // namespace curbside
