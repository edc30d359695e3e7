#pragma once
// A body that another touched at the end of the last physics step.
#include "platform/math/Math.h"

namespace curbside {

class Rigidbody;

struct BodyContact {
    Rigidbody* other = nullptr;
    Vec3 normal;  ///< unit, from the body asked about toward `other`
};

}  // namespace curbside
