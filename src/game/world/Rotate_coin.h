#pragma once
// Spins a coin about its own up axis. The target turns 2 degrees a frame and
// the coin chases it with a smoothed lag.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class Rotate_coin : public Behaviour {
public:
    float smooth = 1;     ///< chase rate; the blend per frame is smooth * 2 * frame time
    Quat targetRotation;  ///< what the coin chases; its own rotation before the first frame

    void start() override;
    void update() override;
};

}  // namespace curbside
