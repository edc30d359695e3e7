#pragma once
// Normalised linear blend of two rotations, the cheap kind the props use.
#include "platform/math/Math.h"

namespace curbside {

/// Blends from `a` to `b` by `t` (clamped to 0..1) and normalises. `b` is
/// taken on `a`'s side of the sphere: q and -q are the same rotation, and
/// without this a target that has turned past 180 degrees would be reached
/// the long way round.
inline Quat nlerp(Quat a, Quat b, float t) {
    t = maths::clamp01(t);
    if (Quat::dot(a, b) < 0) b = Quat{-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

}  // namespace curbside
