#pragma once
// Drives a car placed in a level along the route its scene builder gives it, forth and back,
// waiting about a second at each end. It looks for a new checkpoint only once
// a second, so it usually turns toward the next one before reaching the
// current. Twice a second a ray to the left of raycastPoint holds the car
// while the player's upper body ("PlayerBody") is beside it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class NavAgent;
class Transform;

class NavigationScript_1 : public Behaviour {
public:
    std::vector<Ref<Transform>> checkPoints;  ///< the route, set by the scene builder
    int cpCounter = 0;                        ///< route index to head for next when going forward
    Ref<NavAgent> agent;                      ///< this car's agent, taken at start
    Ref<Transform> raycastPoint;              ///< probe origin, set by the scene builder
    int speed = 4;                            ///< driving speed when the side is clear (m/s)
    bool reach_0 = false;                     ///< going forward along the route
    bool reach_1 = false;                     ///< going back along the route

    void start() override;

    void checkNextPoint();
    void lookForObstacles();
};

}  // namespace curbside
