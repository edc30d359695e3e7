#pragma once
// The hot-air balloon's shadow on the ground: the player's car that drives
// into it while the clock runs gains the balloon, once a level, for a bonus
// paid into the cash at once and the sound player's balloon sound.
#include "platform/core/Component.h"

namespace curbside {

class BalloonPickup : public Behaviour {
public:
    static constexpr int kBonus = 25;  ///< cash for the balloon
    float reach = 2.6f;                ///< m from the shadow's centre, across the ground, that gains it
    bool gained = false;               ///< gained in this level already

    /// Balloons gained since the application started (the run report's balloon.gained).
    static int gainedCount();

    void fixedUpdate() override;
};

}  // namespace curbside
