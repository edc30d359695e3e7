// Which bodies touch: read from the contact manifolds the last step left, so
// it costs a walk over the pairs that are close, not a query of the world.
#include "platform/physics/PhysicsSystemImpl.h"

namespace curbside {

namespace {
constexpr float kTouching = 0.01f;  // m between the shapes (margins included) that still counts as touching
}  // namespace

std::vector<BodyContact> PhysicsSystem::contactsOf(const Rigidbody& rb) const {
    std::vector<BodyContact> out;
    const BodyNative* self = Impl::nativeOf(&rb);
    if (!self) return out;
    btDispatcher& d = impl_->dispatcher;
    for (int m = 0; m < d.getNumManifolds(); ++m) {
        const btPersistentManifold* pm = d.getManifoldByIndexInternal(m);
        const btCollisionObject* a = pm->getBody0();
        const btCollisionObject* b = pm->getBody1();
        const bool first = a == self->body.get();
        if (!first && b != self->body.get()) continue;
        const btCollisionObject* other = first ? b : a;
        if (other->getUserIndex() != kTagBody) continue;
        // Bullet's normal points from the second object toward the first.
        btVector3 n(0, 0, 0);
        for (int k = 0; k < pm->getNumContacts(); ++k)
            if (pm->getContactPoint(k).getDistance() <= kTouching) n += pm->getContactPoint(k).m_normalWorldOnB;
        if (n.fuzzyZero()) continue;
        n.normalize();
        Rigidbody* o = static_cast<const BodyNative*>(other->getUserPointer())->rb;
        const Vec3 toward = fromBt(first ? -n : n);
        auto it = std::find_if(out.begin(), out.end(), [&](const BodyContact& c) { return c.other == o; });
        if (it == out.end()) out.push_back({o, toward});
    }
    return out;
}

}  // namespace curbside
