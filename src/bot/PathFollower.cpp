#include "bot/PathFollower.h"

#include <algorithm>
#include <cmath>

namespace curbside::bot {

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 unit(Vec3 v) {
    const float l = v.length();
    return l > 1e-6f ? v * (1.0f / l) : Vec3{0, 0, 1};
}
}  // namespace

float bearingTo(const CarPose& pose, Vec3 target) {
    const Vec3 d = flat(target) - flat(pose.position);
    return std::atan2(Vec3::dot(d, pose.right()), Vec3::dot(d, pose.forward));
}

float pursuitSteerDegrees(const CarPose& pose, Vec3 target, float wheelbase) {
    const Vec3 d = flat(target) - flat(pose.position);
    const float ld = std::max(d.length(), 0.5f);
    const float alpha = bearingTo(pose, target);
    // Target behind the car: full lock toward it, the arc formula would say little.
    if (std::fabs(alpha) > kPi * 0.5f) return alpha > 0 ? 90.0f : -90.0f;
    return std::atan2(2.0f * wheelbase * std::sin(alpha), ld) * kRad2Deg;
}

float reverseSteerDegrees(const CarPose& pose, Vec3 target, float wheelbase) {
    // Backing up, left lock swings the tail to the left, so a target behind
    // and to the left wants left lock, just as one ahead would.
    CarPose back = pose;
    back.forward = pose.forward * -1.0f;
    const Vec3 d = flat(target) - flat(pose.position);
    const float ld = std::max(d.length(), 0.5f);
    const float lateral = Vec3::dot(d, pose.right());
    const float behind = Vec3::dot(d, back.forward);
    const float alpha = std::atan2(lateral, behind);
    if (std::fabs(alpha) > kPi * 0.5f) return alpha > 0 ? 90.0f : -90.0f;
    return std::atan2(2.0f * wheelbase * std::sin(alpha), ld) * kRad2Deg;
}

void PathFollower::setPath(const std::vector<Vec3>& points) {
    pts_.clear();
    for (Vec3 p : points) {
        p = flat(p);
        if (pts_.empty() || (p - pts_.back()).length() > 1e-3f) pts_.push_back(p);
    }
    cum_.assign(pts_.size(), 0);
    for (size_t i = 1; i < pts_.size(); ++i) cum_[i] = cum_[i - 1] + (pts_[i] - pts_[i - 1]).length();
    seg_ = 0;
    along_ = 0;
}

float PathFollower::advance(Vec3 position) {
    if (empty()) return 0;
    const Vec3 p = flat(position);
    // Search from one segment back to a few ahead, so a path that doubles
    // back near itself does not make the car skip a loop.
    size_t from = seg_ > 0 ? seg_ - 1 : 0;
    size_t to = std::min(pts_.size() - 1, seg_ + 4);
    float best = 1e30f;
    size_t bestSeg = seg_;
    float bestAlong = along_;
    for (size_t i = from; i < to; ++i) {
        const Vec3 a = pts_[i], b = pts_[i + 1];
        const Vec3 ab = b - a;
        const float l2 = std::max(Vec3::dot(ab, ab), 1e-9f);
        const float t = std::clamp(Vec3::dot(p - a, ab) / l2, 0.0f, 1.0f);
        const float d = (a + ab * t - p).length();
        if (d < best - 1e-4f) {
            best = d;
            bestSeg = i;
            bestAlong = cum_[i] + t * std::sqrt(l2);
        }
    }
    seg_ = bestSeg;
    along_ = bestAlong;
    return along_;
}

Vec3 PathFollower::lookahead(float ahead) const {
    if (pts_.empty()) return {};
    if (pts_.size() == 1) return pts_[0];
    const float s = along_ + ahead;
    if (s >= cum_.back()) return pts_.back() + finalDirection() * (s - cum_.back());
    size_t i = seg_;
    while (i + 1 < cum_.size() && cum_[i + 1] < s) ++i;
    const float l = cum_[i + 1] - cum_[i];
    const float t = l > 1e-6f ? (s - cum_[i]) / l : 0;
    return Vec3::lerpUnclamped(pts_[i], pts_[i + 1], t);
}

float PathFollower::remaining() const { return cum_.empty() ? 0 : std::max(0.0f, cum_.back() - along_); }

float PathFollower::crossTrack(const CarPose& pose) const {
    if (empty()) return 0;
    const Vec3 a = pts_[seg_], b = pts_[seg_ + 1];
    const Vec3 dir = unit(b - a);
    const Vec3 onPath = a + dir * (along_ - cum_[seg_]);
    return Vec3::dot(onPath - flat(pose.position), pose.right());
}

Vec3 PathFollower::finalDirection() const {
    if (pts_.size() < 2) return {0, 0, 1};
    return unit(pts_.back() - pts_[pts_.size() - 2]);
}

float PathFollower::cornerSpeed(float turn, float cruise) {
    // About 3 m/s for a right angle, walking pace for a hairpin.
    const float t = std::clamp(std::fabs(turn) / (kPi * 0.5f), 0.0f, 2.0f);
    const float v = cruise - (cruise - 3.0f) * std::min(t, 1.0f) - 1.2f * std::max(0.0f, t - 1.0f);
    return std::max(v, 1.8f);
}

float PathFollower::speedLimit(float cruise, float decel, bool stopAtEnd) const {
    if (empty()) return 0;
    float limit = cruise;
    // Corners within braking reach.
    const float reach = cruise * cruise / (2 * decel) + 5.0f;
    auto bend = [&](size_t i) {
        const Vec3 in = unit(pts_[i] - pts_[i - 1]);
        const Vec3 out = unit(pts_[i + 1] - pts_[i]);
        return std::acos(std::clamp(Vec3::dot(in, out), -1.0f, 1.0f));
    };
    for (size_t i = seg_ + 1; i + 1 < pts_.size(); ++i) {
        const float d = cum_[i] - along_;
        if (d > reach) break;
        // A turn split over corners close together is taken as one.
        size_t last = i;
        while (last + 2 < pts_.size() && cum_[last + 1] - cum_[i] < 8.0f) ++last;
        const Vec3 in = unit(pts_[i] - pts_[i - 1]), out = unit(pts_[last + 1] - pts_[last]);
        const float turn = std::max(bend(i), std::acos(std::clamp(Vec3::dot(in, out), -1.0f, 1.0f)));
        const float vc = cornerSpeed(turn, cruise);
        // Start the turn a little before the corner: pure pursuit cuts in early.
        limit = std::min(limit, std::sqrt(vc * vc + 2 * decel * std::max(0.0f, d - 2.0f)));
    }
    if (stopAtEnd) limit = std::min(limit, std::sqrt(2 * decel * remaining()));
    return limit;
}

}  // namespace curbside::bot
