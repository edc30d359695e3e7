#pragma once
// The edge of the world: the town's ground ends, and a car driven over it
// would fall for ever with the level never ending. Once the player's vehicle
// has dropped `fallDepth` below the ground it is off the world, and the
// level fails with that reason.
#include "platform/core/Component.h"

namespace curbside {

class WorldEdge : public Behaviour {
public:
    float groundHeight = 0;  ///< m, the world's ground level
    /// m below the ground that count as off the world: deeper than any pit
    /// the town has (the pond is 1.5 m), reached within about a second of
    /// going over the edge.
    float fallDepth = 6.0f;

    void fixedUpdate() override;

private:
    bool reported_ = false;
};

}  // namespace curbside
