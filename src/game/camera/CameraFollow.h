#pragma once
// Trails a target across the ground with a short lag, keeping the horizontal
// offset the scene set up and leaving its own height and rotation alone.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Transform;

class CameraFollow : public Behaviour {
public:
    Ref<Transform> target;  ///< what to trail
    float XOffset = 0;      ///< own x minus the target's x, taken before the first frame (m)
    float ZOffset = 0;      ///< own z minus the target's z, taken before the first frame (m)

    void start() override;
    void update() override;

private:
    void takeOffsets(const Transform& t);
    bool haveOffsets_ = false;
};

}  // namespace curbside
