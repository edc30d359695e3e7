#pragma once
// Queries against the current engine's physics world, in the style game code
// reads best with. They act on the PhysicsSystem added to Engine::current().
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/BodyContact.h"
#include "platform/physics/RaycastHit.h"

namespace curbside {

class Rigidbody;

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    static constexpr int kDefaultLayer = 0;
    static constexpr int kHiddenFromRaysLayer = 2;  ///< skipped by the default ray mask
    static constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kHiddenFromRaysLayer);

    /// Closest hit along the ray within `maxDistance`; `direction` need not be unit length.
    /// Trigger volumes are skipped unless `hitTriggers`.
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers = false,
                        uint32_t layerMask = kDefaultRaycastLayers);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e6f, bool hitTriggers = false,
                        uint32_t layerMask = kDefaultRaycastLayers);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = false,
                                              uint32_t layerMask = kDefaultRaycastLayers);

    /// The bodies `rb` touched at the end of the last step (PhysicsSystem::contactsOf).
    static std::vector<BodyContact> contactsOf(const Rigidbody& rb);

    static Vec3 gravity();
    static void setGravity(Vec3 g);
    /// Colliders on layers `a` and `b` pass through each other (and raise no trigger events).
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
};

}  // namespace curbside
