// The moves the car makes backing up: out of a bay to come in again, off
// something it ran into, and out of the bay it starts in, nose toward the way on.
#include <algorithm>
#include <cmath>

#include "bot/Autopilot.h"
#include "bot/AutopilotImpl.h"

namespace curbside::bot {

void Autopilot::startBackOut(float depth) {
    move_ = Move::BackOut;
    backOutDepth_ = depth;
    moveFor_ = 0;
    stuckFor_ = 0;
}

void Autopilot::startRecover(float lastSteer) {
    move_ = Move::Recover;
    lastSteer_ = lastSteer;
    moveFor_ = 0;
    stuckFor_ = 0;
    blockedFor_ = 0;
}

VehicleInput Autopilot::backOut(const VehicleState& st, const CarPose& p) {
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    moveFor_ += dt;
    const Vec3 rel = p.position - goal_.center;
    const float toGo = -Vec3::dot(rel, goal_.direction);
    const bool done = toGo >= backOutDepth_ - 0.2f;
    const bool wallBehind = probeBehind(p, 1.5f) < 1.2f;
    if (done || wallBehind || moveFor_ > 12.0f) {
        // Lined up again (or as far as we can go): drive in from here.
        move_ = Move::Follow;
        follower_.setPath({p.position, goal_.center});
        stuckFor_ = 0;
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    // Aim the tail at a point on the bay's line a little further out.
    const Vec3 aim = goal_.center - goal_.direction * (std::max(toGo, 0.0f) + 3.0f);
    const float steerDeg = reverseSteerDegrees(p, aim, wheelbase_);
    const float remaining = backOutDepth_ - toGo;
    const float want = std::clamp(std::sqrt(2.0f * 1.0f * std::max(remaining, 0.0f)), 0.8f, 2.5f);
    VehicleInput in = pedals(want, st.forwardSpeed, true);
    in.steer = std::clamp(steerDeg / steerLimit(st.forwardSpeed), -1.0f, 1.0f);
    return in;
}

VehicleInput Autopilot::recover(const VehicleState& st, const CarPose& p) {
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    moveFor_ += dt;
    const bool wallBehind = probeBehind(p, 1.5f) < 1.0f;
    if (moveFor_ > 1.8f || wallBehind) {
        move_ = Move::Follow;
        stuckFor_ = 0;
        replan_ = true;  // from where we are now
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    // Back up with the wheels the other way, so the nose swings toward where we were turning.
    VehicleInput in = pedals(1.8f, st.forwardSpeed, true);
    in.steer = -lastSteer_;
    return in;
}

VehicleInput Autopilot::leaveBay(const VehicleState& st, const CarPose& p) {
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    moveFor_ += dt;
    const float backed = (p.position - moveFrom_).length();
    const Vec3 ahead = follower_.lookahead(4.0f);
    const float bearing = bearingTo(p, ahead);
    const bool wallBehind = probeBehind(p, 1.5f) < 1.0f;
    // The way ahead is judged only once the swing has begun: backing straight
    // down the path, its first points pass beside the car and would seem to
    // lie ahead of it.
    const bool swung = backed > halfLength_ + 1.8f;
    if (backed > 6.5f || (swung && std::fabs(bearing) < 60.0f * kDeg2Rad) || wallBehind || moveFor_ > 8.0f) {
        move_ = Move::Follow;
        stuckFor_ = 0;
        replan_ = true;
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    // Straight back until clear of the cars beside us, then swing the nose
    // round toward the way we are going.
    VehicleInput in = pedals(2.0f, st.forwardSpeed, true);
    in.steer = backed < halfLength_ + 0.8f ? 0.0f : (bearing > 0 ? -0.8f : 0.8f);
    return in;
}

}  // namespace curbside::bot
