#pragma once
// Keeps the minimap camera straight above the player's vehicle, no smoothing.
// It sits disabled in the scene until the level run manager has spawned the
// vehicle and enables it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class Transform;

class followCar : public Behaviour {
public:
    Ref<Transform> target;    ///< the player's vehicle, found at first enabling
    Vec3 offset{0, 7.5f, 0};  ///< added to the target's position (m)

    void onEnable() override;
    void lateUpdate() override;

private:
    void findTarget();
    bool lookedUp_ = false;
    bool warned_ = false;
};

}  // namespace curbside
