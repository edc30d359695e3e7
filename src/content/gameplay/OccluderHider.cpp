/*
 * Keeps the view from this object to the car free by switching off the renderers in between. Each
 * lateUpdate() casts a ray, compares what it hits with hidden_, the set the last pass switched
 * off, and turns back on what has left the line; disabling the component restores them all.
 */
#include "content/gameplay/OccluderHider.h"

#include <algorithm>

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

void OccluderHider::showAll() {
    for (const Ref<MeshRenderer>& r : hidden_)
        if (MeshRenderer* m = r.get()) m->setEnabled(true);
    hidden_.clear();
}

void OccluderHider::onDisable() { showAll(); }

void OccluderHider::lateUpdate() {
    GameObject* car = G_manager::car.get();
    std::vector<Ref<MeshRenderer>> now;
    if (car) {
        const Vec3 eye = transform().position();
        // The car's roof line: a tree that hides only a wheel may stay.
        const Vec3 aim = car->transform().position() + Vec3{0, 1.0f, 0};
        const Vec3 d = aim - eye;
        const float length = d.length();
        // No ray is cast when the aim point is within half a metre; otherwise it ends 0.3 m short
        // of it.
        if (length > 0.5f)
            for (const RaycastHit& h : Physics::raycastAll(eye, d, length - 0.3f)) {
                GameObject* o = h.gameObject();
                // The car itself, its parts and anything with a rigidbody are not hidden.
                if (!o || o == car || o->transform().isChildOf(&car->transform()) || h.rigidbody) continue;
                for (MeshRenderer* m : o->getComponentsInChildren<MeshRenderer>(false)) now.emplace_back(m);
            }
    }
    // Put back what is no longer in the way, leave out what is.
    for (const Ref<MeshRenderer>& r : hidden_)
        if (MeshRenderer* m = r.get(); m && std::find(now.begin(), now.end(), r) == now.end()) m->setEnabled(true);
    for (const Ref<MeshRenderer>& r : now)
        if (MeshRenderer* m = r.get()) m->setEnabled(false);
    hidden_ = std::move(now);
}

}  // namespace curbside::content
