#pragma once
// Where a passenger gets in or out of a standing car, and a walk there that
// goes round the car's body instead of through it: the front door on the
// side the passenger is on, unless a car parked alongside blocks that side.
#include <vector>

#include "platform/math/Math.h"

namespace curbside {

class GameObject;

class KerbsideDoor {
public:
    static constexpr float kDoorGap = 0.45f;   ///< door spot's distance out from the body's side (m)
    static constexpr float kClearance = 0.3f;  ///< the walk keeps this far off the body (m)

    /// `car`: the vehicle root, its body box the root's first box collider.
    explicit KerbsideDoor(const GameObject& car);

    /// +1 for the car's right, -1 for its left: the side `from` is on,
    /// or the other side when only that one is free.
    float sideFor(Vec3 from) const;
    /// The door spot on `side`, at height `y`.
    Vec3 door(float side, float y) const;
    /// Corner points and the end `to`, so that no leg from `from` crosses the body.
    std::vector<Vec3> walk(Vec3 from, Vec3 to) const;
    /// `p` is over the body's footprint, grown by `margin`.
    bool overBody(Vec3 p, float margin = 0) const;

private:
    bool sideFree(float side) const;
    bool legClear(Vec3 a, Vec3 b) const;
    Vec3 toLocal(Vec3 p) const;
    Vec3 toWorld(float x, float z, float y) const;

    const GameObject* car_;
    Vec3 pos_, right_, forward_;
    float halfWidth_ = 0.9f, halfLength_ = 2.1f, centreZ_ = 0;
};

}  // namespace curbside
