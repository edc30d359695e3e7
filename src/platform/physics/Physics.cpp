/*
 * Forwards each static call to the PhysicsSystem found at that moment, with a harmless answer when
 * there is none: no hit, an empty list or a default gravity.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsSystem.h"

namespace curbside {

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers,
                      uint32_t layerMask) {
    PhysicsSystem* s = PhysicsSystem::find();
    if (!s) {
        // Clears what the caller's struct held before, so an old hit is not taken for a new one.
        hit = RaycastHit{};
        return false;
    }
    return s->raycast(origin, direction, maxDistance, hit, hitTriggers, layerMask);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers, uint32_t layerMask) {
    RaycastHit hit;
    return raycast(origin, direction, maxDistance, hit, hitTriggers, layerMask);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                            uint32_t layerMask) {
    PhysicsSystem* s = PhysicsSystem::find();
    return s ? s->raycastAll(origin, direction, maxDistance, hitTriggers, layerMask) : std::vector<RaycastHit>{};
}

std::vector<BodyContact> Physics::contactsOf(const Rigidbody& rb) {
    PhysicsSystem* s = PhysicsSystem::find();
    return s ? s->contactsOf(rb) : std::vector<BodyContact>{};
}

// Without a system this is 9.81 m/s² downward, whatever was passed to setGravity.
Vec3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::find();
    return s ? s->gravity() : Vec3{0, -9.81f, 0};
}

// Without a system the value is dropped, not kept for one added later.
void Physics::setGravity(Vec3 g) {
    if (PhysicsSystem* s = PhysicsSystem::find()) s->setGravity(g);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsSystem* s = PhysicsSystem::find()) s->ignoreLayerCollision(a, b, ignore);
}

}  // namespace curbside
