#pragma once
// A pedestrian that walks straight ahead 0.015 units every frame. The step is
// per frame on purpose: it does not follow frame time or the time scale, so
// walkers keep going while the game is paused.
#include "platform/core/Component.h"

namespace curbside {

class Pedestrian_movement : public Behaviour {
public:
    void update() override;
};

}  // namespace curbside
