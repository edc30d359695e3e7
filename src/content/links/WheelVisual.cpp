/*
 * Copies the collider's world pose onto the mesh in lateUpdate, and leaves the mesh alone if
 * either reference is empty.
 */
#include "content/links/WheelVisual.h"

#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

namespace curbside::content {

void WheelVisual::lateUpdate() {
    WheelCollider* w = wheel.get();
    Transform* m = mesh.get();
    if (!w || !m) return;
    Vec3 p;
    Quat q;
    w->getWorldPose(p, q);
    m->setPosition(p);
    m->setRotation(q);
}

}  // namespace curbside::content
