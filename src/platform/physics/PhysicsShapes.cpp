// Colliders in the world: each one's Bullet shape is built from its fields and
// scale, and rebuilt when they change. A collider under a body becomes a child
// of the body's compound shape; one without a body, and every trigger, is an
// object of its own.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystemImpl.h"
#include "platform/physics/SphereCollider.h"

namespace curbside {

namespace {
Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

// Packs everything the shape depends on into twelve floats: slots 0 to 8 are common to all kinds,
// 9 to 11 belong to the kind and stay 0 where it needs fewer. keyChanged reads the same slots by
// number, so a field moved or added here must be moved or added there too.
ShapeKey PhysicsSystem::Impl::shapeKey(const Collider& c, Vec3 scale) const {
    ShapeKey k;
    k.v = {static_cast<float>(c.kind()),
           c.center.x,
           c.center.y,
           c.center.z,
           c.isTrigger ? 1.f : 0.f,
           static_cast<float>(c.layer),
           scale.x,
           scale.y,
           scale.z,
           0,
           0,
           0};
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
        // The triangles themselves are not compared: a mesh counts as changed when its version or
        // one of its two counts does.
        k.v[9] = static_cast<float>(m.meshVersion());
        k.v[10] = static_cast<float>(m.vertices.size());
        k.v[11] = static_cast<float>(m.indices.size());
        break;
    }
    }
    return k;
}

bool PhysicsSystem::Impl::keyChanged(const ColliderNative& n) const {
    // Asked of every collider every step, so the fields are compared in
    // place rather than through a fresh key; the outcome is that of
    // shapeKey(c, scale) == key. Scale is compared only when the transform
    // moved (see syncIn), and a collider never changes its kind.
    const Collider& c = *n.collider;
    // Slots 6 to 8, the scale, are left out here; syncIn compares them through a full key once a
    // transform has moved.
    const std::array<float, 12>& v = n.key.v;
    if (c.center.x != v[1] || c.center.y != v[2] || c.center.z != v[3] || (c.isTrigger ? 1.f : 0.f) != v[4] ||
        static_cast<float>(c.layer) != v[5])
        return true;
    switch (static_cast<Collider::Kind>(static_cast<int>(v[0]))) {
    case Collider::Kind::Box: {
        const Vec3& size = static_cast<const BoxCollider&>(c).size;
        return size.x != v[9] || size.y != v[10] || size.z != v[11];
    }
    case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(c).radius != v[9];
    case Collider::Kind::Capsule: {
        auto& cc = static_cast<const CapsuleCollider&>(c);
        return cc.radius != v[9] || cc.height != v[10] || static_cast<float>(cc.direction) != v[11];
    }
    case Collider::Kind::Mesh: {
        auto& m = static_cast<const MeshCollider&>(c);
        return static_cast<float>(m.meshVersion()) != v[9] || static_cast<float>(m.vertices.size()) != v[10] ||
            static_cast<float>(m.indices.size()) != v[11];
    }
    }
    // Reached only for a kind without a case above. It passes the stored scale back in, so scale
    // can't make the keys differ here either.
    return !(shapeKey(c, n.key.scale()) == n.key);
}

// Makes the shape at its final size, since the pose given to Bullet carries no scale. Returns null
// for a mesh without a usable triangle; the caller must cope with that.
std::unique_ptr<btCollisionShape> PhysicsSystem::Impl::buildShape(ColliderNative& n, Vec3 scale) {
    const Collider& c = *n.collider;
    scale = absVec(scale);
    // Frees the triangles an earlier mesh shape points into, so that shape must be out of the
    // world by now; place sees to it by calling detach first.
    n.mesh.reset();
    switch (c.kind()) {
    case Collider::Kind::Box: {
        // Bullet wants half extents: a size of 2 at scale 3 gives 3. The floor of 1e-3 below keeps
        // a flat box from having no thickness.
        Vec3 half = absVec(Vec3::scale(static_cast<const BoxCollider&>(c).size, scale)) * 0.5f;
        half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
        // With a smallest half extent of 0.1 the margin is 0.02; from 0.2 upward it stays at 0.04.
        auto s = std::make_unique<btBoxShape>(toBt(half));
        // The default margin would round small boxes' corners off; keep it within the box.
        s->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return s;
    }
    case Collider::Kind::Sphere: {
        // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
        // gives 1.5.
        float r = static_cast<const SphereCollider&>(c).radius * std::max({scale.x, scale.y, scale.z});
        return std::make_unique<btSphereShape>(std::max(r, 1e-3f));
    }
    case Collider::Kind::Capsule: {
        auto& cc = static_cast<const CapsuleCollider&>(c);
        int d = std::clamp(cc.direction, 0, 2);
        float along = d == 0 ? scale.x : d == 1 ? scale.y : scale.z;
        float across = d == 0 ? std::max(scale.y, scale.z)
            : d == 1          ? std::max(scale.x, scale.z)
                              : std::max(scale.x, scale.y);
        float r = std::max(cc.radius * across, 1e-3f);
        // Bullet's capsule height runs between the centres of the caps, without them. At scale 1,
        // height 2 and radius 0.5 leave 1; height 0.8 with the same radius would be negative and
        // becomes 0, a plain sphere.
        float h = std::max(cc.height * along - 2 * r, 0.0f);
        if (d == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case Collider::Kind::Mesh: {
        auto& m = static_cast<const MeshCollider&>(c);
        if (m.indices.size() < 3) return nullptr;
        n.mesh = std::make_unique<btTriangleMesh>();
        // One or two indices left over at the end are ignored, and a triangle that names a vertex
        // out of range is dropped while the others stay.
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
        // The shape keeps a pointer to the triangles instead of a copy, which is why n.mesh has to
        // live as long as the shape does.
        return std::make_unique<btBvhTriangleMeshShape>(n.mesh.get(), true);
    }
    }
    return nullptr;
}

// The centre goes through the whole transform, scale included, while the shape's own size was
// scaled in buildShape.
btTransform PhysicsSystem::Impl::colliderPose(const Collider& c) const {
    const Transform& t = c.transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

// Takes the collider out of wherever place put it, a compound or the world, and does no harm if it
// is in neither. Shape and key are left alone.
void PhysicsSystem::Impl::detach(ColliderNative& n) {
    ++standaloneVersion;
    if (n.compoundOf) {
        BodyNative* b = n.compoundOf;
        // The compound finds its child by shape pointer, so this has to run before n.shape is
        // replaced.
        b->compound->removeChildShape(n.shape.get());
        b->children.erase(std::remove(b->children.begin(), b->children.end(), &n), b->children.end());
        b->massDirty = true;
        n.compoundOf = nullptr;
    }
    if (n.object) {
        // The world holds a bare pointer to the object and must let go before it is destroyed.
        world->removeCollisionObject(n.object.get());
        n.object.reset();
    }
    n.owner = nullptr;
    // Erasing keeps the remaining triggers in order, so triggersSorted can stay as it is.
    auto it = std::find(triggers.begin(), triggers.end(), &n);
    if (it != triggers.end()) triggers.erase(it);
}

// Builds the collider anew and ends in one of three ways: a child of the body's compound, an
// object of its own, or left out, with neither object nor compoundOf set.
void PhysicsSystem::Impl::place(ColliderNative& n) {
    Collider& c = *n.collider;
    detach(n);
    Vec3 scale = c.transform().lossyScale();
    // Key and dirty flag are settled before anything can fail. A collider that is left out is
    // therefore not tried, and warned about, on every step, but only once its fields change.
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
        // The child's pose is relative to the body: with no rotation, a body at (5, 0, 0) and a
        // collider at (5, 1, 0) give (0, 1, 0).
        btTransform rel = bodyPose(*b).inverse() * colliderPose(c);
        b->compound->addChildShape(rel, n.shape.get());
        b->children.push_back(&n);
        b->massDirty = true;
        n.compoundOf = b;
        // Must be taken over the same two transforms as in syncIn, which compares against it.
        n.stamp = chainStamp(&c.transform(), &owner->transform());
        if (b->children.size() == 1 || b->children.front() == &n) b->layer = c.layer;
        // A changed compound needs fresh bounds in the broadphase.
        if (b->body->isInWorld()) world->updateSingleAabb(b->body.get());
        return;
    }
    n.object = std::make_unique<btCollisionObject>();
    ++standaloneVersion;
    // The shape is new even if the pose is not, so bounds kept from the old one must not be reused
    // by updateAabbs.
    n.boundsKept = false;
    n.object->setCollisionShape(n.shape.get());
    n.object->setWorldTransform(colliderPose(c));
    n.object->setUserPointer(&n);
    // Tag and user pointer go together: updateAabbs and the ray collector cast the pointer to
    // ColliderNative on the strength of this tag.
    n.object->setUserIndex(kTagCollider);
    n.stamp = chainStamp(&c.transform());
    // Between steps syncMoved looks only at followed transforms; without this a ray would meet the
    // collider at its old place.
    c.transform().follow();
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

// Fills the gap with the last collider instead of shifting the list: removing index 1 of five
// moves index 4 there. The moved one's index must be corrected, as the next removal relies on it.
// If n is itself the last, the swap changes nothing.
void PhysicsSystem::Impl::removeColliderNative(ColliderNative* n) {
    detach(*n);
    colliders[n->index] = colliders.back();
    colliders[n->index]->index = n->index;
    colliders.pop_back();
    n->collider->native_ = nullptr;
    delete n;
}

// --- registration ---------------------------------------------------------

void PhysicsSystem::addCollider(Collider* c) {
    if (c->native_) return;
    auto* n = new ColliderNative;
    n->collider = c;
    n->ref = c;
    n->index = impl_->colliders.size();
    impl_->colliders.push_back(n);
    c->native_ = n;
    c->system_ = this;
    // Nothing is built yet. The flag gets the next flush past its early return, and place does the
    // work there.
    impl_->structureDirty = true;
}

void PhysicsSystem::removeCollider(Collider* c, bool notify) {
    ColliderNative* n = Impl::nativeOf(c);
    if (!n) return;
    impl_->removeColliderNative(n);
    // The native is already deleted here, so overlaps are ended by the collider alone.
    impl_->endOverlapsOf(c, notify);
}

}  // namespace curbside
