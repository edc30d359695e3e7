#pragma once
// Spins the garage's display stand slowly so the player sees the whole vehicle.
#include "platform/core/Component.h"

namespace curbside {

class Turntable : public Behaviour {
public:
    float degreesPerSecond = 24;  ///< turn rate about the vertical axis (deg/s)

    void update() override;
};

}  // namespace curbside
