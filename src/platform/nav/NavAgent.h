#pragma once
// A car driven over the navigation mesh by the crowd of NavigationSystem.
// The agent owns its object's position and heading: each fixed step it moves
// the transform along its path and turns it toward its velocity (heading 0
// faces +z). Moving the transform from outside (a spawner placing the car)
// puts the agent down at the new place, keeping its destination.
#include <array>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class NavigationSystem;

class NavAgent : public Component {
public:
    float speed = 3.5f;             ///< top speed (m/s); 0 stops the agent where it is
    float acceleration = 8.0f;      ///< speeding up and braking (m/s^2)
    float angularSpeed = 120.0f;    ///< turn rate toward the direction of travel (degrees/s)
    float stoppingDistance = 0.0f;  ///< comes to rest this far short of the destination (m)
    bool isStopped = false;         ///< brakes to a halt but keeps the path
    bool autoBraking =
        true;  ///< slows to come to rest at the destination (off: arrives at speed, for routes handed on before the end)
    float radius = 1.0f;      ///< kept from other agents (m)
    float height = 1.5f;      ///< (m)
    float baseOffset = 0.0f;  ///< height of the object's origin above the mesh (m)
    /// Keeps this far to the right of the line it drives along (m), as road
    /// traffic keeps to its lane: a destination is taken this far to the right
    /// of the way from the agent to it, and the first placement this far to
    /// the right of the object's heading. 0 drives to the points themselves.
    float laneOffset = 0.0f;
    /// Moves like a car: only the way it faces (turning toward its path at
    /// angularSpeed, creeping forward while it turns), never sideways or
    /// backward, so it turns round in an arc rather than sliding into
    /// whatever is behind it.
    bool carLike = false;

    /// Plans a path to the mesh point nearest `target`. False, with the old
    /// path kept, when there is no mesh, the agent is off it, or nothing of the
    /// mesh lies near `target`.
    bool setDestination(Vec3 target);
    /// The destination as placed on the mesh.
    Vec3 destination() const { return destination_; }
    /// Drops the destination; the agent brakes to a halt.
    void resetPath();
    bool hasPath() const { return hasDestination_; }
    /// Distance still to drive along the path; 0 while there is no destination.
    float remainingDistance() const { return hasDestination_ ? remaining_ : 0.0f; }
    Vec3 velocity() const { return velocity_; }
    static constexpr int kMaxCorners = 4;
    /// The next turns of the path the crowd steers along, nearest first, as
    /// of the last step (the last one is the destination when it is that
    /// near); none without a path.
    int cornerCount() const { return cornerCount_; }
    Vec3 corner(int i) const { return corners_[static_cast<size_t>(i)]; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    /// Puts the agent (and its object) at the mesh point nearest `position`;
    /// a destination it had stays. False when no mesh lies near.
    bool warp(Vec3 position);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<NavAgent>(*this); }

private:
    friend class NavigationSystem;
    NavigationSystem* navigation() const;

    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    Vec3 destination_{};
    float remaining_ = 0;
    Vec3 velocity_{};
    std::array<Vec3, kMaxCorners> corners_{};
    int cornerCount_ = 0;
    float heading_ = 0;          // degrees, what was last written to the transform
    uint64_t writtenStamp_ = 0;  // transform stamp after our last write
    Vec3 writtenPosition_{};
    bool registered_ = false;
    bool warnedNoSystem_ = false;
    bool warnedNoMesh_ = false;
    bool warnedOffMesh_ = false;
    bool placedOnce_ = false;
    Vec3 meshPos_{};  // on the mesh, after our last step
};

}  // namespace curbside
