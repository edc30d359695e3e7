#include "platform/physics/Collider.h"

#include <atomic>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace curbside {

namespace {
std::atomic<uint64_t> g_colliderOrder{0};
} // namespace

Collider::Collider() : order_(++g_colliderOrder) { traits_ |= kColliderTrait; }

Collider::Collider(const Collider& other)
    : Component(other), center(other.center), isTrigger(other.isTrigger), layer(other.layer), order_(++g_colliderOrder) {}

Collider::~Collider() {
    if (native_ && system_) system_->removeCollider(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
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

} // namespace curbside
