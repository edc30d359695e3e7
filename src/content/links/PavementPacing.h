#pragma once
// Keeps a straight-line walker on its stretch of pavement: once it has gone
// past the far end it turns round and heads back. The walker's own step
// (Pedestrian_movement) never turns, so without this it would stroll off
// across the town and into the traffic.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside::content {

class PavementPacing : public Behaviour {
public:
    Vec3 from;  ///< the end the walker is leaving (ground plane)
    Vec3 to;    ///< the end it is heading for

    void lateUpdate() override;
};

}  // namespace curbside::content
