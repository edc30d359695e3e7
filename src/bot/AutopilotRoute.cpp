// Where the car is to park and the way there: the zone's bay, the level's
// route points for the leg, and the path through them planned on the map.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/Autopilot.h"
#include "bot/AutopilotImpl.h"
#include "bot/OccupancyGrid.h"
#include "game/level/CarParking.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"

namespace curbside::bot {

// The level's route points still ahead on this leg: the markers under the
// level root that its file laid out, less those the car has come by.
std::vector<Vec3> Autopilot::viaAhead() {
    // Looked up once a leg: a search by name walks every object of the scene.
    if (legViaFor_ != zonesParked_) {
        legViaFor_ = zonesParked_;
        legVia_.clear();
        if (GameObject* leg =
                Engine::current().find(zonesParked_ == 0 ? "AutopilotRouteToPickup" : "AutopilotRouteToDropoff"))
            for (const Transform* t : leg->transform().children()) legVia_.push_back(flat(t->position()));
    }
    const size_t from = std::min(static_cast<size_t>(std::max(viaPassed_, 0)), legVia_.size());
    return {legVia_.begin() + static_cast<std::ptrdiff_t>(from), legVia_.end()};
}

// A route point counts as passed once the car has come within a few metres of it.
void Autopilot::passVia(Vec3 carAt) {
    const std::vector<Vec3> ahead = viaAhead();
    if (!ahead.empty() && Vec3::distance(ahead.front(), flat(carAt)) < 6.0f) ++viaPassed_;
}

// --------------------------------------------------------------------------- zones and planning

bool Autopilot::bothBoxesOccupied() const {
    GameObject* pick = Engine::current().findWithTag("pick");
    GameObject* drop = Engine::current().findWithTag("drop");
    if (!pick || !drop) return false;
    const CarParking* a = pick->getComponent<CarParking>();
    const CarParking* b = drop->getComponent<CarParking>();
    return a && b && a->park_1 && b->park_2;
}

bool Autopilot::findGoal(ParkingGoal& out) {
    GameObject* pick = Engine::current().findWithTag("pick");
    GameObject* drop = Engine::current().findWithTag("drop");
    if (!pick || !drop) return false;
    const Vec3 a = flat(pick->transform().position());
    const Vec3 b = flat(drop->transform().position());
    out.center = (a + b) * 0.5f;
    // Box 1 sits across the front of the bay, box 2 across its back.
    out.direction = unit(a - b);
    float halfDepth = 0.5f;
    if (auto* box = pick->getComponent<BoxCollider>())
        halfDepth = std::fabs(Vec3::dot(pick->transform().rotation() * Vec3::forward(), out.direction)) > 0.7f
            ? box->size.z * pick->transform().lossyScale().z * 0.5f
            : box->size.x * pick->transform().lossyScale().x * 0.5f;
    out.frontFace = std::max(0.0f, (a - out.center).length() - halfDepth);
    return true;
}

float Autopilot::chooseApproach(ParkingGoal& g) const {
    // Come in nose first from whichever end of the bay has room for a
    // straight run; prefer the zone's own facing.
    const float need = halfWidth_ + 0.25f;
    auto freeRun = [&](Vec3 dir) {
        float d = 2.5f;
        while (d < 15.0f && grid_->segmentClear(g.center - dir * 2.5f, g.center - dir * (d + 0.5f), need) &&
               grid_->onRoad(g.center - dir * (d + 1.5f)))
            d += 0.5f;
        return d;
    };
    const float runFwd = freeRun(g.direction);
    const float runBack = freeRun(g.direction * -1.0f);
    if (runFwd < 6.0f && runBack > runFwd + 2.0f) g.direction = g.direction * -1.0f;
    const float run = std::max(std::min(std::max(runFwd, runBack), 14.0f), 5.0f);
    g.approach = g.center - g.direction * run;
    return run;
}

std::vector<Vec3> Autopilot::routeTo(const ParkingGoal& g, float run, Vec3 start, Vec3 fwd,
                                     const std::vector<Vec3>& via) const {
    const Vec3 toCentre = g.center - start;
    const float along = Vec3::dot(toCentre, g.direction);
    const float across = std::fabs(Vec3::dot(toCentre, perpendicular(g.direction)));
    if (along > 0 && along < run + 1.0f && across < 0.6f && Vec3::dot(fwd, g.direction) > 0.9f) {
        // Already on the line in: just go straight.
        return {start, g.center};
    }
    // Through the level's own route points in order, then to the bay.
    std::vector<Vec3> pts;
    Vec3 from = start, heading = fwd;
    for (Vec3 v : via) {
        std::vector<Vec3> leg = grid_->findPath(from, v, halfWidth_ + 0.35f, 2.0f, heading);
        if (leg.size() < 2) continue;  // no way through this one: leave it out
        if (!pts.empty()) leg.erase(leg.begin());
        pts.insert(pts.end(), leg.begin(), leg.end());
        heading = unit(flat(pts.back() - pts[pts.size() - 2]));
        from = v;
    }
    std::vector<Vec3> last = grid_->findPath(from, g.approach, halfWidth_ + 0.35f, 2.0f, heading);
    if (!pts.empty() && !last.empty()) last.erase(last.begin());
    if (!pts.empty() && last.empty()) pts.clear();
    pts.insert(pts.end(), last.begin(), last.end());
    if (pts.empty()) {
        Log::warning("autopilot: no way through the map found, heading straight for the zone");
        pts = {start};
    }
    pts.push_back(g.center - g.direction * (run * 0.5f));
    pts.push_back(g.center);
    return pts;
}

bool Autopilot::planToGoal() {
    GameObject* car = car_.get();
    if (!car) return false;
    ParkingGoal g;
    if (!findGoal(g)) return false;
    const Vec3 start = flat(car->transform().position());
    const std::vector<Vec3> via = viaAhead();
    buildGrid(start, g.center, via);
    const float run = chooseApproach(g);
    goal_ = g;

    const Vec3 fwd = unit(flat(car->transform().forward()));
    const std::vector<Vec3> pts = routeTo(g, run, start, fwd, via);
    follower_.setPath(pts);
    move_ = Move::Follow;
    // Nose in a bay and the way out behind us: back out first, as anyone would.
    const Vec3 ahead = follower_.lookahead(4.0f);
    CarPose here{start, fwd};
    if (std::fabs(bearingTo(here, ahead)) > 100.0f * kDeg2Rad && probeBehind(here, 4.0f) >= 4.0f) {
        move_ = Move::LeaveBay;
        moveFrom_ = start;
        moveFor_ = 0;
    }
    if (trace) {
        std::fprintf(stderr, "[bot] plan to (%.1f, %.1f) dir (%.2f, %.2f):", g.center.x, g.center.z, g.direction.x,
                     g.direction.z);
        for (Vec3 q : pts) std::fprintf(stderr, " (%.1f, %.1f)", q.x, q.z);
        std::fprintf(stderr, " move %d\n", static_cast<int>(move_));
    }
    stuckFor_ = blockedFor_ = 0;
    return true;
}

}  // namespace curbside::bot
