#pragma once
// Pure pursuit along a polyline in the ground plane, with a speed plan that
// slows for corners and for the end of the path. Knows nothing of the scene:
// the autopilot feeds it the car's pose and turns its answers into pedals.
#include <vector>

#include "platform/math/Math.h"

namespace curbside::bot {

/// Where a car is and which way it points (y is ignored).
struct CarPose {
    Vec3 position;
    Vec3 forward{0, 0, 1};  ///< unit, in the ground plane
    Vec3 right() const { return {forward.z, 0, -forward.x}; }
};

/// Signed angle (radians) from the car's forward to the direction of `target`;
/// positive when the target is to the car's right.
float bearingTo(const CarPose& pose, Vec3 target);

/// Pure-pursuit steering angle (degrees, positive right) that brings a car of
/// this wheelbase onto an arc through `target`.
float pursuitSteerDegrees(const CarPose& pose, Vec3 target, float wheelbase);

/// The same while backing up toward `target` (which lies behind the car).
float reverseSteerDegrees(const CarPose& pose, Vec3 target, float wheelbase);

class PathFollower {
public:
    PathFollower() = default;
    explicit PathFollower(const std::vector<Vec3>& points) { setPath(points); }

    void setPath(const std::vector<Vec3>& points);
    const std::vector<Vec3>& points() const { return pts_; }
    bool empty() const { return pts_.size() < 2; }

    /// Moves the progress marker to the car's nearest point, never backward
    /// by more than a segment, and returns that point's distance along the path.
    float advance(Vec3 position);
    /// The point `ahead` metres past the progress marker; past the end the
    /// last segment is carried on, so the car keeps lined up with it.
    Vec3 lookahead(float ahead) const;
    /// Metres from the progress marker to the end of the path.
    float remaining() const;
    /// Distance sideways from the path at the progress marker (positive: the path lies to the car's right).
    float crossTrack(const CarPose& pose) const;

    /// Highest speed (m/s) that can still slow for every corner ahead and stop at the end,
    /// braking at `decel` m/s^2 and taking a corner of `turn` radians at the speed cornerSpeed gives.
    float speedLimit(float cruise, float decel, bool stopAtEnd) const;
    /// Speed for a corner that turns by `turn` radians.
    static float cornerSpeed(float turn, float cruise);

    /// Direction of the last segment (unit).
    Vec3 finalDirection() const;

private:
    std::vector<Vec3> pts_;
    std::vector<float> cum_;  // distance along the path at each point
    size_t seg_ = 0;
    float along_ = 0;  // progress marker: distance along the path
};

}  // namespace curbside::bot
