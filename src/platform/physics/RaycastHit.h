#pragma once
// What a ray cast found: the collider, where, facing which way, how far.
#include "platform/math/Math.h"

namespace curbside {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the body the collider belongs to, if any
    Vec3 point;                      ///< world position of the hit
    Vec3 normal;                     ///< surface normal at the hit, unit length
    float distance = 0;              ///< metres from the ray's origin

    GameObject* gameObject() const;  ///< the collider's object
    Transform* transform() const;    ///< the collider's transform
};

}  // namespace curbside
