#pragma once
// Drives a spawned traffic car along the route its spawner gave it: to the
// last checkpoint, back to the first, and again, for as long as the car lives.
// Twice a second a ray from the car's "RayCast_Point" looks 20 m ahead and
// holds the car for the player's lower body ("2ndCollider") or for another
// traffic car right in front; it lets it go at the first look that finds
// neither.
//
// The ray is one thin line straight ahead, looked along twice a second, so
// on its own it misses a player's car that stands half in the lane, round a
// bend, or that pulls in between two looks, and once touching (the ray then
// starts inside it) it sees nothing at all and shoves the car down the road.
// So every physics step the car also yields to the player's car itself: it
// brakes when the car's footprint (its solid boxes), where it is or where
// its motion takes it in the next second, meets the strip of road this car
// is about to drive (its own width, along its path, as far as it needs to
// stop), and waits until the strip is clear.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class GameObject;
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

    float yieldMargin = 0.4f;    ///< m kept clear of the player's car to either side of this car's strip
    float yieldStandoff = 3.0f;  ///< m short of the player's car that a yielding car stops
    float yieldReach = 8.0f;     ///< m of strip beyond the bumper watched while standing
    float maxBraking = 12.0f;    ///< m/s^2 at most, when the player's car turns up close

    void start() override;
    void update() override;
    void fixedUpdate() override;
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<NavigationScript>(*this); }

    void checkNextPoint();
    void lookForObstacles();
    /// The car is braking or waiting for the player's car.
    bool yieldingToPlayer() const { return yielding_; }

private:
    /// A rectangle on the ground: centre, unit axis along it, half extents along and across.
    struct Strip {
        Vec3 centre, axis;
        float along = 0, across = 0;
    };
    /// The player's car's footprint in its own frame (x across, z along), from its solid boxes.
    struct Footprint {
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        bool any = false;
    };
    void applySpeed();
    /// Metres from this car's bumper to where the strip first meets the
    /// player's car, or a negative figure when it does not.
    float playerInStrip(const GameObject& player, float reach);
    const Footprint& footprintOf(const GameObject& player);
    /// The strip this car will drive, `reach` m past its front bumper.
    void stripAhead(float reach, std::vector<Strip>& out) const;

    bool probeHeld_ = false;  // the ray found something to stop for
    bool yielding_ = false;
    float ownAcceleration_ = -1;  // the agent's own, put back after a hard stop
    float halfLength_ = -1, halfWidth_ = 0;
    Ref<GameObject> footprintCar_;
    Footprint footprint_;
    std::vector<Strip> strips_;  // working list
};

}  // namespace curbside
