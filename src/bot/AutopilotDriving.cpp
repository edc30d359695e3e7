// One physics step's decision for the car: follow the path by pure pursuit
// with a speed plan, creep into the bay, slow for what the probes see ahead,
// give way to traffic, and notice when it is blocked or stuck.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/Autopilot.h"
#include "bot/AutopilotImpl.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::bot {

// --------------------------------------------------------------------------- driving

CarPose Autopilot::pose() const {
    CarPose p;
    if (GameObject* car = car_.get()) {
        p.position = flat(car->transform().position());
        p.forward = unit(flat(car->transform().forward()));
    }
    return p;
}

float Autopilot::steerLimit(float speed) const {
    const VehicleController* vc = controller_.get();
    if (!vc) return 35.0f;
    return std::max(1.0f, vc->steerLimitAt(speed));
}

float Autopilot::probeAhead(const CarPose& p, float range, float steerDeg, bool& hitStatic, Vec3& hitPoint,
                            GameObject** hitBody) {
    GameObject* car = car_.get();
    hitStatic = false;
    *hitBody = nullptr;
    float nearest = range;
    const float y = (car ? car->transform().position().y : 0.0f) + 0.6f;
    const Vec3 nose = p.position + p.forward * (halfLength_ + 0.1f);
    // Straight ahead, along the turn, and the two front corners.
    const float bend = std::clamp(steerDeg * 0.6f, -30.0f, 30.0f);
    struct Ray {
        Vec3 from;
        float angle;
    };
    const Vec3 side = p.right() * (halfWidth_ - 0.15f);
    const Ray rays[] = {{nose, 0}, {nose, bend}, {nose + side, bend * 0.5f + 4}, {nose - side, bend * 0.5f - 4}};
    for (const Ray& r : rays) {
        const Vec3 dir = Quat::angleAxis(r.angle, Vec3::up()) * p.forward;
        for (const RaycastHit& h : Physics::raycastAll(Vec3{r.from.x, y, r.from.z}, dir, range)) {
            if (belongsTo(h.gameObject(), car)) continue;
            if (h.distance < nearest) {
                nearest = h.distance;
                hitStatic = h.rigidbody == nullptr;
                hitPoint = h.point;
                *hitBody = h.rigidbody ? &h.rigidbody->gameObject() : nullptr;
            }
            break;
        }
    }
    return nearest;
}

float Autopilot::probeBehind(const CarPose& p, float range) {
    GameObject* car = car_.get();
    const float y = (car ? car->transform().position().y : 0.0f) + 0.6f;
    const Vec3 tail = p.position - p.forward * (halfLength_ + 0.1f);
    float nearest = range;
    for (const RaycastHit& h : Physics::raycastAll(Vec3{tail.x, y, tail.z}, p.forward * -1.0f, range)) {
        if (belongsTo(h.gameObject(), car)) continue;
        nearest = std::min(nearest, h.distance);
        break;
    }
    return nearest;
}

VehicleInput Autopilot::pedals(float want, float v, bool reverse) const {
    VehicleInput in;
    in.reverse = reverse;
    // Work in the direction of travel we want.
    const float s = reverse ? -v : v;
    if (want <= 0.01f) {
        in.brake = 1;
        return in;
    }
    if (s < -0.3f) {
        // Rolling the wrong way: stop first.
        in.brake = 1;
        return in;
    }
    const float err = want - s;
    if (err > 0) {
        in.throttle = std::clamp(0.22f + 0.3f * err + 0.02f * want, 0.0f, 1.0f);
    } else if (err < -0.25f) {
        in.brake = std::clamp(-err * 0.3f, 0.0f, 1.0f);
    }
    return in;
}

VehicleInput Autopilot::decide(const VehicleState& st) {
    countOffRoad(st.dt > 0 ? st.dt : 0.02f);
    if (phase_ != Phase::Driving || !car_ || !st.engineRunning) {
        VehicleInput hold;
        hold.brake = 1;
        return hold;
    }
    const CarPose p = pose();
    if (trace && simTime() - lastTrace_ >= 0.5) {
        lastTrace_ = simTime();
        const Vec3 rel = p.position - goal_.center;
        std::fprintf(stderr,
                     "[bot %6.1f] %s move %d pos (%.1f, %.1f) fwd (%.2f, %.2f) v %.1f goal (%.1f, %.1f) toGo %.1f lat "
                     "%.2f left %.1f drag %.2f/%.2f\n",
                     simTime(), phaseName(phase_), static_cast<int>(move_), p.position.x, p.position.z, p.forward.x,
                     p.forward.z, st.forwardSpeed, goal_.center.x, goal_.center.z, -Vec3::dot(rel, goal_.direction),
                     Vec3::dot(rel, perpendicular(goal_.direction)), follower_.remaining(),
                     controller_ && controller_->body() ? controller_->body()->drag : -1.0f, gm_ ? gm_->drag : -1.0f);
    }
    switch (move_) {
    case Move::Recover: return recover(st, p);
    case Move::BackOut: return backOut(st, p);
    case Move::LeaveBay: return leaveBay(st, p);
    case Move::Follow: break;
    }
    return follow(st, p);
}

VehicleInput Autopilot::follow(const VehicleState& st, const CarPose& p) {
    const float v = st.forwardSpeed;
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    if (follower_.empty()) {
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    follower_.advance(p.position);

    // Metres still to go along the bay's line.
    const float toGo = -Vec3::dot(p.position - goal_.center, goal_.direction);
    const bool finalRun = follower_.remaining() < (goal_.center - goal_.approach).length() + 1.0f;

    const float ld = std::clamp(2.5f + 0.55f * std::fabs(v), 3.0f, 9.0f);
    const Vec3 target = follower_.lookahead(ld);
    const float steerDeg = pursuitSteerDegrees(p, target, wheelbase_);

    float want = follower_.speedLimit(cruiseSpeed, brakingDecel, false);
    if (finalRun && intoBay(p, toGo, v, dt, want)) return backOut(st, p);

    // Probes: slow for whatever is in the way, within the run we still need.
    const WayAhead way = probeWay(p, v, steerDeg, finalRun, toGo);
    if (way.clear < way.range) {
        const float cap = std::sqrt(2.0f * brakingDecel * std::max(0.0f, way.clear - 1.2f));
        want = std::min(want, cap < 0.6f ? 0.0f : cap);
    }

    if (!finalRun && mustGiveWay(p, std::max(v, 3.0f))) want = 0;

    VehicleInput in = pedals(want, v, false);
    in.steer = std::clamp(steerDeg / steerLimit(v), -1.0f, 1.0f);
    lastSteer_ = in.steer;
    watchProgress(in, v, dt, want <= 0.01f && way.clear < way.range && !(finalRun && toGo < 0.3f), way);
    return in;
}

bool Autopilot::intoBay(const CarPose& p, float toGo, float v, float dt, float& want) {
    // Where the bay is, measured across its line, and how far off its way the car faces.
    const Vec3 rel = p.position - goal_.center;
    const float lateral = Vec3::dot(rel, perpendicular(goal_.direction));
    const float headingErr = std::acos(std::clamp(Vec3::dot(p.forward, goal_.direction), -1.0f, 1.0f)) * kRad2Deg;
    // Creep over the last metre before the nose reaches the far box: the
    // zone stops the car with its own drag as soon as the body is in both
    // boxes, and it must find us there at walking pace, one collider at a
    // time, or it takes its parking drag for the car's own.
    const float touch = halfLength_ - goal_.frontFace;  // toGo at which the nose enters
    const float ease = std::sqrt(2.0f * 1.2f * std::max(0.0f, toGo - touch - 1.0f)) + creepSpeed;
    want = std::min(want, toGo > 0.15f ? ease : 0.0f);
    if (toGo < 0.3f && std::fabs(v) < 0.2f) {
        shortFor_ += dt;
        if (shortFor_ > 1.5f) {
            // On the mark but not counted as parked: go out and come in again.
            shortFor_ = 0;
            startBackOut(8.0f);
            return true;
        }
    } else {
        shortFor_ = 0;
    }
    if (toGo < 3.0f && (std::fabs(lateral) > 0.9f || headingErr > 25.0f)) {
        startBackOut(8.0f);
        return true;
    }
    if (toGo < -0.7f && std::fabs(v) < 0.4f) {
        // Went past: back up to the line.
        startBackOut(0.8f);
        return true;
    }
    return false;
}

Autopilot::WayAhead Autopilot::probeWay(const CarPose& p, float v, float steerDeg, bool finalRun, float toGo) {
    WayAhead way;
    way.range = 3.0f + v * v / (2.0f * brakingDecel) + 3.0f;
    if (finalRun) way.range = std::min(way.range, std::max(0.0f, toGo) + 1.0f);
    way.clear =
        way.range > 0.3f ? probeAhead(p, way.range, steerDeg, way.hitStatic, way.hitPoint, &way.hitBody) : way.range;
    return way;
}

void Autopilot::watchProgress(const VehicleInput& in, float v, float dt, bool blocked, const WayAhead& way) {
    // Blocked by something the map did not know: remember it, back off and go round.
    if (blocked) {
        blockedFor_ += dt;
        if (blockedFor_ > (way.hitStatic ? 1.0f : 4.0f)) {
            if (way.hitBody) blockers_.emplace_back(way.hitBody);
            else extraObstacles_.push_back(way.hitPoint);
            startRecover(in.steer);
        }
    } else {
        blockedFor_ = 0;
    }
    // Pushing and going nowhere (a kerb, a wheel against a post): back off and try again.
    if (in.throttle > 0.15f && std::fabs(v) < 0.25f) {
        stuckFor_ += dt;
        if (stuckFor_ > stuckSeconds) startRecover(in.steer);
    } else {
        stuckFor_ = 0;
    }
}

bool Autopilot::mustGiveWay(const CarPose& p, float goSpeed) {
    // Who is about: traffic within reach, looked up four times a second.
    if (simTime() - trafficLookedAt_ >= 0.25) {
        trafficLookedAt_ = simTime();
        traffic_.clear();
        for (GameObject* o : Engine::current().findObjectsWithTag("Traffic_Car"))
            if (Vec3::distance(flat(o->transform().position()), p.position) < 35.0f)
                if (NavAgent* a = o->getComponent<NavAgent>()) traffic_.emplace_back(a);
    }
    // Would we meet one within the next seconds, going on at `goSpeed`, or
    // standing here? Give way when going on meets it and waiting does not.
    auto meets = [&](const NavAgent& a, float speed) {
        const Vec3 them = flat(a.transform().position()), vel = flat(a.velocity());
        for (float t = 0; t <= 3.0f; t += 0.25f) {
            const Vec3 us = p.position + p.forward * (speed * t);
            if ((us - (them + vel * t)).length() < 3.6f) return true;
        }
        return false;
    };
    for (const Ref<NavAgent>& ref : traffic_) {
        const NavAgent* a = ref.get();
        if (!a || flat(a->velocity()).length() < 1.0f) continue;
        if (meets(*a, goSpeed) && !meets(*a, 0.0f)) return true;
    }
    return false;
}

}  // namespace curbside::bot
