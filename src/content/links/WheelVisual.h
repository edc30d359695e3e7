#pragma once
// Puts a wheel's mesh where its wheel collider says the wheel is: suspension
// travel, steering and spin. The collider sits on its own object so that the
// mesh can turn freely.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Transform;
class WheelCollider;
}  // namespace curbside

namespace curbside::content {

class WheelVisual : public Behaviour {
public:
    Ref<WheelCollider> wheel;
    Ref<Transform> mesh;

    void lateUpdate() override;
};

}  // namespace curbside::content
