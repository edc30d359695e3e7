#pragma once
// A coin over the road that the player's car collects by driving through it:
// the coin goes, the level's coin count (shown by the HUD) goes up by one and
// a small bonus is paid into the cash at once.
#include "platform/core/Component.h"

namespace curbside {

class CoinPickup : public Behaviour {
public:
    static constexpr int kBonus = 10;  ///< cash per coin
    float reach = 1.8f;                ///< m from the car's centre, across the ground, that collects it

    /// Coins collected since the application started (the run report's coins.collected).
    static int collected();

    void fixedUpdate() override;
};

}  // namespace curbside
