#include "game/world/NavigationScript.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace curbside {

namespace {
constexpr float kArrived = 1.0f;      // m of path left that counts as arrived
constexpr float kProbeRange = 20.0f;  // m
constexpr float kQueueGap = 5.0f;     // m between car origins that counts as right behind
constexpr float kProbePeriod = 0.5f;  // s
// Where the player's car will be: its footprint moved on by its velocity for
// these many seconds, so a car pulling out or crossing is met before it is in the way.
constexpr std::array<float, 3> kLookTimes{0.35f, 0.7f, 1.05f};
constexpr float kMovingPlayer = 0.5f;  // m/s below which the player's car counts as standing
constexpr float kReactionTime = 0.5f;  // s of driving on before the brakes bite, in the watched reach
constexpr int kRouteLookAhead = 2;     // route checkpoints past the agent's own path that the strip may follow

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 rightOf(Vec3 axis) { return {axis.z, 0, -axis.x}; }

// Corners of a rectangle on the ground.
std::array<Vec3, 4> corners(Vec3 centre, Vec3 axis, float along, float across) {
    const Vec3 a = axis * along, c = rightOf(axis) * across;
    return {centre + a + c, centre + a - c, centre - a - c, centre - a + c};
}

// Separating-axis test of two rectangles on the ground.
bool overlap(const std::array<Vec3, 4>& p, const std::array<Vec3, 4>& q) {
    auto separated = [](const std::array<Vec3, 4>& a, const std::array<Vec3, 4>& b, Vec3 edge) {
        const Vec3 n = rightOf(edge);
        float amin = 1e9f, amax = -1e9f, bmin = 1e9f, bmax = -1e9f;
        for (const Vec3& v : a) {
            const float d = Vec3::dot(v, n);
            amin = std::min(amin, d);
            amax = std::max(amax, d);
        }
        for (const Vec3& v : b) {
            const float d = Vec3::dot(v, n);
            bmin = std::min(bmin, d);
            bmax = std::max(bmax, d);
        }
        return amax < bmin || bmax < amin;
    };
    for (int i = 0; i < 2; ++i) {
        if (separated(p, q, p[static_cast<size_t>(i + 1)] - p[static_cast<size_t>(i)])) return false;
        if (separated(p, q, q[static_cast<size_t>(i + 1)] - q[static_cast<size_t>(i)])) return false;
    }
    return true;
}
}  // namespace

void NavigationScript::start() {
    reach_0 = true;
    raycastPoint = transform().find("RayCast_Point");
    invokeRepeating(&NavigationScript::lookForObstacles, 0.0f, kProbePeriod, "lookForObstacles");
    cpCounter = 0;
    agent = getComponent<NavAgent>();
}

void NavigationScript::update() { checkNextPoint(); }

void NavigationScript::checkNextPoint() {
    const int n = static_cast<int>(checkPoints.size());
    if (n == 0) return;
    if (cpCounter == 0) reach_0 = true;
    else if (cpCounter == n - 1) reach_0 = false;
    NavAgent* a = agent.get();
    if (!a) return;
    const float remaining = a->remainingDistance();
    if (remaining < kArrived && reach_0 && cpCounter < n - 1) {
        cpCounter = std::min(cpCounter + 1, n - 1);
        if (Transform* t = checkPoints[static_cast<size_t>(cpCounter)].get()) a->setDestination(t->position());
        return;
    }
    if (remaining < kArrived) {
        cpCounter = std::max(cpCounter - 1, 0);
        if (Transform* t = checkPoints[static_cast<size_t>(cpCounter)].get()) a->setDestination(t->position());
    }
}

void NavigationScript::lookForObstacles() {
    Transform* probe = raycastPoint.get();
    NavAgent* a = agent.get();
    // Without a probe point the car keeps the speed the scene gave it.
    if (!probe || !a) return;
    RaycastHit hit;
    if (!Physics::raycast(probe->position(), probe->forward(), kProbeRange, hit)) {
        probeHeld_ = false;
        applySpeed();
        return;
    }
    GameObject* other = hit.gameObject();
    const bool player = other && other->compareTag("2ndCollider");
    const bool carRightAhead = other && other->compareTag("Traffic_Car") &&
        Vec3::distance(transform().position(), other->transform().position()) < kQueueGap;
    // Anything else in the ray (the car ahead pulling away, a house beyond
    // the corner) lets a held car go: waiting for a clear 20 m held cars at
    // every corner and behind every queue for good.
    probeHeld_ = player || carRightAhead;
    applySpeed();
}

void NavigationScript::applySpeed() {
    if (NavAgent* a = agent.get()) a->speed = probeHeld_ || yielding_ ? 0.0f : static_cast<float>(speed);
}

void NavigationScript::fixedUpdate() {
    NavAgent* a = agent.get();
    GameObject* player = G_manager::car.get();
    if (!a) return;
    if (ownAcceleration_ < 0) ownAcceleration_ = a->acceleration;
    const float v = flat(a->velocity()).length();
    const float comfort = std::max(ownAcceleration_, 0.5f);
    // As far as this car needs to stop without a jolt, and never less than
    // the reach a standing car watches, so that it does not pull away only
    // to stop again at once.
    const float reach = std::max(yieldReach, v * v / (2 * comfort) + yieldStandoff + v * kReactionTime);
    const float gap = player && player != &gameObject() ? playerInStrip(*player, reach) : -1.0f;
    const bool yielding = gap >= 0;
    if (yielding) {
        // Brake as hard as the room to the stopping point asks, within
        // reason; as hard as it can when the player's car is coming at it,
        // since that room shrinks from both ends.
        const Rigidbody* body = player->getComponent<Rigidbody>();
        const float coming = body ? -Vec3::dot(flat(body->velocity()), flat(transform().forward())) : 0.0f;
        const float room = gap - yieldStandoff;
        const float need = room > 0.25f && coming < kMovingPlayer ? v * v / (2 * room) : maxBraking;
        a->acceleration = std::clamp(need, ownAcceleration_, std::max(maxBraking, ownAcceleration_));
    } else if (yielding_) {
        a->acceleration = ownAcceleration_;
    }
    if (yielding != yielding_) {
        yielding_ = yielding;
        applySpeed();
    }
}

const NavigationScript::Footprint& NavigationScript::footprintOf(const GameObject& player) {
    if (footprintCar_.get() == &player) return footprint_;
    footprintCar_ = const_cast<GameObject*>(&player);
    footprint_ = {};
    Footprint& f = footprint_;
    const Transform& root = player.transform();
    for (const BoxCollider* box : player.getComponentsInChildren<BoxCollider>()) {
        if (box->isTrigger) continue;
        const Transform& t = box->transform();
        for (int k = 0; k < 8; ++k) {
            const Vec3 half = box->size * 0.5f;
            const Vec3 local{box->center.x + ((k & 1) ? half.x : -half.x), box->center.y,
                             box->center.z + ((k & 2) ? half.z : -half.z)};
            const Vec3 p = root.inverseTransformPoint(t.transformPoint(local));
            if (!f.any) {
                f = {p.x, p.x, p.z, p.z, true};
                continue;
            }
            f.minX = std::min(f.minX, p.x);
            f.maxX = std::max(f.maxX, p.x);
            f.minZ = std::min(f.minZ, p.z);
            f.maxZ = std::max(f.maxZ, p.z);
        }
    }
    return f;
}

void NavigationScript::stripAhead(float reach, std::vector<Strip>& out) const {
    out.clear();
    const Transform& self = transform();
    const Vec3 p = flat(self.position());
    Vec3 f = flat(self.forward());
    if (f.sqrLength() < 1e-6f) return;
    f = f.normalized();
    const float across = halfWidth_ + yieldMargin;
    // From the middle of the car: a car alongside its nose is in the way too.
    out.push_back({p + f * (halfLength_ * 0.5f), f, halfLength_ * 0.5f, across});
    float left = reach;
    Vec3 from = p + f * halfLength_;
    auto to = [&](Vec3 q) {
        q = flat(q);
        Vec3 d = q - from;
        const float len = d.length();
        if (left <= 0 || len < 0.05f) return;
        d = d * (1.0f / len);
        const float use = std::min(len, left);
        // Widened by the margin at both ends, so the strip has no gaps at its bends.
        out.push_back({from + d * (use * 0.5f), d, use * 0.5f + yieldMargin, across});
        from = from + d * use;
        left -= use;
    };
    const NavAgent* a = agent.get();
    bool any = false;
    if (a)
        for (int i = 0; i < a->cornerCount(); ++i) {
            const Vec3 c = a->corner(i);
            // Corners beside or behind the nose (the one just being turned) are the car's own place.
            if (Vec3::dot(flat(c) - p, f) < halfLength_ && i + 1 < a->cornerCount()) continue;
            to(c);
            any = true;
        }
    // Then on along the route, in the lane the agent keeps.
    const int n = static_cast<int>(checkPoints.size());
    if (a && any && n > 1) {
        int c = std::clamp(cpCounter, 0, n - 1);
        bool forward = reach_0;
        for (int k = 0; k < kRouteLookAhead && left > 0; ++k) {
            int next = forward ? c + 1 : c - 1;
            if (next < 0 || next >= n) {
                forward = !forward;
                next = forward ? c + 1 : c - 1;
            }
            if (next < 0 || next >= n) break;
            const Transform* at = checkPoints[static_cast<size_t>(c)].get();
            const Transform* nt = checkPoints[static_cast<size_t>(next)].get();
            if (!at || !nt) break;
            const Vec3 way = flat(nt->position() - at->position());
            if (way.sqrLength() < 1e-4f) break;
            to(nt->position() + rightOf(way.normalized()) * a->laneOffset);
            c = next;
        }
    }
    // No path to follow (or its end is reached): straight on.
    if (left > 0) to(from + (out.size() > 1 ? out.back().axis : f) * left);
}

float NavigationScript::playerInStrip(const GameObject& player, float reach) {
    if (halfLength_ < 0) {
        halfLength_ = 2.0f;
        halfWidth_ = 0.9f;
        if (const BoxCollider* hull = getComponent<BoxCollider>()) {
            halfLength_ = hull->size.z * 0.5f;
            halfWidth_ = hull->size.x * 0.5f;
        }
    }
    const Footprint& fp = footprintOf(player);
    if (!fp.any) return -1;
    const Transform& pt = player.transform();
    Vec3 pf = flat(pt.forward());
    if (pf.sqrLength() < 1e-6f) pf = {0, 0, 1};
    pf = pf.normalized();
    const Vec3 centre = flat(pt.transformPoint({(fp.minX + fp.maxX) * 0.5f, 0, (fp.minZ + fp.maxZ) * 0.5f}));
    const float along = (fp.maxZ - fp.minZ) * 0.5f, across = (fp.maxX - fp.minX) * 0.5f;

    // Quick out: nothing of the player's car can reach the strip.
    const Vec3 self = flat(transform().position());
    const Rigidbody* body = player.getComponent<Rigidbody>();
    const Vec3 pv = body ? flat(body->velocity()) : Vec3{};
    const float playerSpeed = pv.length();
    const float span = halfLength_ + reach + along + across + playerSpeed * kLookTimes.back() + yieldMargin * 2;
    if ((centre - self).length() > span) return -1;

    stripAhead(reach, strips_);
    // Where the player's car is, then (if it is on the move and ahead of this
    // one, not coming up from behind) where it will be.
    const Vec3 ahead = flat(transform().forward());
    const bool predict = playerSpeed > kMovingPlayer && Vec3::dot(centre - self, ahead) > 0;
    for (int look = -1; look < static_cast<int>(kLookTimes.size()); ++look) {
        if (look >= 0 && !predict) break;
        const Vec3 at = look < 0 ? centre : centre + pv * kLookTimes[static_cast<size_t>(look)];
        const std::array<Vec3, 4> car = corners(at, pf, along, across);
        float before = -halfLength_ * 0.5f;  // the first strip starts half a car behind the bumper
        for (const Strip& s : strips_) {
            const std::array<Vec3, 4> box = corners(s.centre, s.axis, s.along, s.across);
            if (overlap(box, car)) {
                float nearest = 1e9f;
                const Vec3 start = s.centre - s.axis * s.along;
                for (const Vec3& c : car) nearest = std::min(nearest, Vec3::dot(c - start, s.axis));
                return std::max(0.0f, before + std::max(nearest, 0.0f));
            }
            before += s.along * 2;
        }
    }
    return -1;
}

}  // namespace curbside
