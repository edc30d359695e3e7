#pragma once
// Drives a spawned traffic car along the route its spawner gave it: to the
// last checkpoint, back to the first, and again, for as long as the car lives.
// Twice a second a ray from the car's "RayCast_Point" looks 20 m ahead and
// holds the car for the player's lower body ("2ndCollider") or for another
// traffic car right in front; it lets it go at the first look that finds
// neither.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class NavAgent;
class Transform;

class NavigationScript : public Behaviour {
public:
    std::vector<Ref<Transform>> checkPoints;  ///< the route, filled by the spawner
    int cpCounter = 0;                        ///< route index currently driven to
    Ref<NavAgent> agent;                      ///< this car's agent, taken at start
    Ref<Transform> raycastPoint;              ///< child "RayCast_Point", found at start
    int speed = 3;                            ///< driving speed when the way is clear (m/s)
    bool reach_0 = false;                     ///< going forward along the route

    void start() override;
    void update() override;
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<NavigationScript>(*this); }

    void checkNextPoint();
    void lookForObstacles();
};

} // namespace curbside
