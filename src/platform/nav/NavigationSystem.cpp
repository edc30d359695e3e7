/*
 * Turns the NavAgent components into agents of a Detour crowd and writes the crowd's result back
 * to their transforms. build makes the mesh first and then the crowd, which points into it, so
 * wherever both are dropped the crowd goes first. Each physicsStep places agents that have no
 * crowd slot, pushes their settings, updates the crowd once, and reads position, heading and
 * remaining distance back. An agent's crowdIndex_ is its slot, and -1 means it has none. The
 * change stamp saved after each write to a transform tells the system's own moves from those made
 * by other code.
 */
#include "platform/nav/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"

namespace curbside {

namespace {

// Both the system's own query filter and the crowd's filter 0 include this flag. They must agree,
// or a destination could be found on a polygon that the crowd refuses to route over.
constexpr unsigned short kDrivableFlag = 1;
constexpr float kMaxAgentRadius = 3.0f;  // a bus; the crowd's neighbour grid is sized by it
// Serves as the limit for polygons in a path and for points in a straightened one. findPath stops
// at this many polygons, so a very long route is measured only as far as it got.
constexpr int kMaxPath = 256;
constexpr float kTurnMinSpeed = 0.1f;  // below this the heading holds, so a parked car does not twitch
constexpr float kMovedEpsilon = 1e-3f;

struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

std::string describe(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

// Gives the yaw in degrees, with 0 along +z and 90 along +x: forward (1, 0, 0) gives atan2(1, 0),
// which is 90. A forward pointing almost straight up or down has no usable yaw and counts as 0.
float headingOf(const Transform& t) {
    const Vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0;
    return maths::wrap360(std::atan2(f.x, f.z) * kRad2Deg);
}

// `pts` holds n points as packed x, y, z triples. Fewer than two points give 0.
float straightLength(const float* pts, int n) {
    float length = 0;
    for (int i = 1; i < n; ++i) length += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    return length;
}

}  // namespace

// Keeps the Detour types out of the header. The crowd is null until a build succeeds.
struct NavigationSystem::Impl {
    std::unique_ptr<dtCrowd, CrowdFree> crowd;
    dtQueryFilter filter;
};

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(kDrivableFlag);
    impl_->filter.setExcludeFlags(0);
}

// Agents may outlive the system, so they lose their slot and their registered mark before the
// crowd is freed.
NavigationSystem::~NavigationSystem() {
    for (auto& ref : agents_)
        if (NavAgent* a = ref.get()) {
            a->crowdIndex_ = -1;
            a->registered_ = false;
        }
    impl_->crowd.reset();
}

bool NavigationSystem::hasMesh() const { return impl_->crowd != nullptr && mesh_.built(); }

// The search box is square, so its corners reach further than r. The horizontal distance test cuts
// it down to a circle. With r = 0.65, a nearest point 0.6 off on both x and z is inside the box
// but 0.85 away, and is refused. Height may differ by up to 3 m.
bool NavigationSystem::onSurface(Vec3 p) const {
    if (!mesh_.built()) return false;
    const float r = buildSettings.agentRadius + 0.05f;
    const std::optional<Vec3> q = mesh_.nearestPoint(p, {r, 3.0f, r});
    return q && std::hypot(q->x - p.x, q->z - p.z) <= r;
}

int NavigationSystem::activeAgentCount() const {
    int n = 0;
    for (auto& ref : agents_)
        if (NavAgent* a = ref.get(); a && a->crowdIndex_ >= 0) ++n;
    return n;
}

// Agents lose their slots but keep hasDestination_, so place can request a route on the new mesh
// at the next step. clear, by contrast, forgets the destinations too.
bool NavigationSystem::build(const NavGeometry& geometry) {
    // The crowd points into the old mesh; it goes first.
    for (auto& ref : agents_)
        if (NavAgent* a = ref.get()) a->crowdIndex_ = -1;
    impl_->crowd.reset();
    if (!mesh_.build(geometry, buildSettings)) {
        Log::error("navmesh build failed: " + mesh_.lastError());
        return false;
    }
    // The new crowd stays local until it is fully set up, so a failed init leaves impl_->crowd
    // null and hasMesh false.
    std::unique_ptr<dtCrowd, CrowdFree> crowd(dtAllocCrowd());
    if (!crowd ||
        !crowd->init(std::max(1, maxAgents), std::max(kMaxAgentRadius, buildSettings.agentRadius),
                     mesh_.detourMesh())) {
        mesh_.clear();
        Log::error("navmesh build failed: the crowd for " + std::to_string(maxAgents) + " agents could not be set up");
        return false;
    }
    crowd->getEditableFilter(0)->setIncludeFlags(kDrivableFlag);
    crowd->getEditableFilter(0)->setExcludeFlags(0);
    impl_->crowd = std::move(crowd);
    // Records which scene load the mesh belongs to, for sceneLoaded to compare. Without a current
    // engine both places use -1, so the two still match.
    meshSceneLoad_ = Engine::hasCurrent() ? Engine::current().sceneLoadCount() : -1;
    char buf[128];
    std::snprintf(buf, sizeof buf, "navmesh built: %d polygons, %d vertices in %.1f ms", mesh_.polygonCount(),
                  mesh_.vertexCount(), static_cast<double>(mesh_.buildMilliseconds()));
    Log::info(buf);
    return true;
}

bool NavigationSystem::buildFromScene() {
    NavGeometry all;
    int surfaces = 0;
    if (Engine::hasCurrent()) {
        // Called from a level's awake the surfaces may not be awake yet, so
        // look at their flags rather than isActiveAndEnabled.
        for (NavSurface* s : Engine::current().findObjectsOfType<NavSurface>()) {
            if (!s->enabled() || !s->gameObject().activeInHierarchy() || s->destroyPending()) continue;
            s->appendTo(all);
            ++surfaces;
        }
    }
    // With nothing to build from, the old crowd and mesh are dropped as well, so agents do not go
    // on driving on roads that are no longer in the scene.
    if (surfaces == 0) {
        for (auto& ref : agents_)
            if (NavAgent* a = ref.get()) a->crowdIndex_ = -1;
        impl_->crowd.reset();
        mesh_.clear();
        Log::error("navmesh build failed: the scene has no NavSurface");
        return false;
    }
    return build(all);
}

void NavigationSystem::clear() {
    for (auto& ref : agents_)
        if (NavAgent* a = ref.get()) {
            a->crowdIndex_ = -1;
            a->hasDestination_ = false;
            a->remaining_ = 0;
            a->velocity_ = {};
            a->cornerCount_ = 0;
        }
    impl_->crowd.reset();
    mesh_.clear();
    meshSceneLoad_ = -1;
}

// A mesh stamped with load 3 is cleared when the count reads 4, while one already stamped 4 stays.
void NavigationSystem::sceneLoaded(int) {
    // A mesh built during the new scene's wake-up belongs to it; any older one does not.
    const int loads = Engine::hasCurrent() ? Engine::current().sceneLoadCount() : -1;
    if (mesh_.built() && meshSceneLoad_ != loads) clear();
}

// Only lists the agent, and ignores one already listed. It gets its crowd slot in the next
// physicsStep, or earlier if a destination is requested.
void NavigationSystem::registerAgent(NavAgent* agent) {
    for (auto& ref : agents_)
        if (ref.get() == agent) return;
    agents_.emplace_back(agent);
}

// The slot is given back before the entry goes, since later steps reach agents only through
// agents_. Entries whose agent is already gone are swept out in the same pass.
void NavigationSystem::unregisterAgent(NavAgent* agent) {
    removeFromCrowd(*agent);
    agents_.erase(
        std::remove_if(agents_.begin(), agents_.end(), [&](const Ref<NavAgent>& r) { return !r || r.get() == agent; }),
        agents_.end());
}

// Works for an agent without a slot too. The destination is left alone on purpose, because place
// calls this in the middle of moving an agent and requests the route again afterwards.
void NavigationSystem::removeFromCrowd(NavAgent& a) {
    if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.velocity_ = {};
    a.cornerCount_ = 0;
}

// Runs before every crowd update, so changes to an agent's public fields take effect at the next
// step. It does nothing for an agent without a slot.
void NavigationSystem::pushParameters(NavAgent& a) {
    if (a.crowdIndex_ < 0 || !impl_->crowd) return;
    dtCrowdAgentParams p{};
    // The crowd was set up for radii up to at least kMaxAgentRadius, so a larger one is cut down
    // to it.
    p.radius = std::clamp(a.radius, 0.0f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    // Written as !(speed > 0) so that a NaN speed also counts as standing still.
    float top = (a.isStopped || !(a.speed > 0)) ? 0.0f : a.speed;
    // The cap is v = sqrt(2 * a * d), the highest speed from which braking at a stops within d.
    // With acceleration 4 and 8 m left, that is sqrt(64) = 8 m/s; with 2 m left it is 4 m/s.
    // remaining_ comes from the previous readBack or from requestDestination.
    if (a.hasDestination_ && a.autoBraking) {
        // Brake in time to come to rest at the stopping distance, not past it.
        const float left = a.remaining_ - std::max(a.stoppingDistance, 0.0f);
        top = left <= 0 ? 0.0f : std::min(top, std::sqrt(2.0f * p.maxAcceleration * left));
    }
    p.maxSpeed = top;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    // Filter 0 is the one build set to drivable polygons.
    p.queryFilterType = 0;
    p.userData = &a;
    impl_->crowd->updateAgentParameters(a.crowdIndex_, &p);
}

// Puts the agent on the mesh near `position`, in a new crowd slot, and snaps its transform there.
// On failure it warns once and stays quiet until a placement succeeds, since physicsStep tries
// again every step. When no polygon is near, it returns before giving up the old slot, so the
// caller must release that.
bool NavigationSystem::place(NavAgent& a, Vec3 position) {
    dtCrowd* crowd = impl_->crowd.get();
    dtNavMeshQuery* q = mesh_.detourQuery();
    if (!crowd || !q) return false;
    // The lane shift applies only to the first placement; later ones take the position they are
    // given. Right of forward (0, 0, 1) is (1, 0, 0), so a laneOffset of 2 moves the agent from x
    // = 0 to x = 2.
    if (!a.placedOnce_ && a.laneOffset != 0) {
        const Vec3 f = a.transform().forward();
        const Vec3 right = Vec3{f.z, 0, -f.x}.normalized();
        position = position + right * a.laneOffset;
    }
    // The transform sits baseOffset above the mesh, so the offset comes off for the search and is
    // added back in `placed`.
    const float pos[3] = {position.x, position.y - a.baseOffset, position.z};
    const float ext[3] = {placementExtents.x, placementExtents.y, placementExtents.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon, and then leaves ref at 0, so both
    // must be tested.
    if (dtStatusFailed(q->findNearestPoly(pos, ext, &impl_->filter, &ref, nearest)) || !ref) {
        if (!a.warnedOffMesh_) {
            Log::warning("NavAgent on '" + a.gameObject().name + "' is off the navigation mesh at " +
                         describe(position) + "; idling");
            a.warnedOffMesh_ = true;
        }
        return false;
    }
    // Freeing the old slot before addAgent lets an agent be moved even when the crowd is full.
    removeFromCrowd(a);
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.0f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    const int idx = crowd->addAgent(nearest, &p);
    if (idx < 0) {
        if (!a.warnedOffMesh_) {
            Log::warning("NavAgent on '" + a.gameObject().name + "' finds the crowd full (" +
                         std::to_string(maxAgents) + " agents); idling");
            a.warnedOffMesh_ = true;
        }
        return false;
    }
    a.crowdIndex_ = idx;
    a.placedOnce_ = true;
    // Kept without baseOffset: readBack measures a car-like agent's step from this point.
    a.meshPos_ = {nearest[0], nearest[1], nearest[2]};
    a.warnedOffMesh_ = false;
    a.velocity_ = {};
    Transform& t = a.transform();
    a.heading_ = headingOf(t);
    const Vec3 placed{nearest[0], nearest[1] + a.baseOffset, nearest[2]};
    t.setPosition(placed);
    t.setRotation(Quat::angleAxis(a.heading_, Vec3::up()));
    a.writtenPosition_ = placed;
    // Taken after both writes, so that physicsStep does not mistake them for a move by other code.
    a.writtenStamp_ = t.changeStamp();
    pushParameters(a);
    // requestDestination calls place only for an agent without a slot. crowdIndex_ is already set
    // here, so the two cannot call each other without end.
    if (a.hasDestination_ && !requestDestination(a, a.destination_)) {
        a.hasDestination_ = false;
        a.remaining_ = 0;
    }
    return true;
}

// Snaps the target to the mesh, hands it to the crowd and measures the route at once. An agent
// without a slot is placed first. If the target lies too far from the mesh, it returns false
// before any destination field is changed.
bool NavigationSystem::requestDestination(NavAgent& a, Vec3 target) {
    dtCrowd* crowd = impl_->crowd.get();
    dtNavMeshQuery* q = mesh_.detourQuery();
    if (!crowd || !q) return false;
    if (a.crowdIndex_ < 0 && !place(a, a.transform().position())) return false;
    // Shifts the target to the right of the straight line from agent to target. From the origin to
    // (0, 0, 50) with laneOffset 2, the target becomes (2, 0, 50). Within half a metre the line is
    // too short to give a dependable direction, so no shift is made.
    if (a.laneOffset != 0) {
        const dtCrowdAgent* from = crowd->getAgent(a.crowdIndex_);
        const Vec3 way{target.x - from->npos[0], 0, target.z - from->npos[2]};
        if (way.length() > 0.5f) target = target + Vec3{way.z, 0, -way.x}.normalized() * a.laneOffset;
    }
    const float tpos[3] = {target.x, target.y, target.z};
    const float ext[3] = {destinationExtents.x, destinationExtents.y, destinationExtents.z};
    dtPolyRef endRef = 0;
    float end[3];
    if (dtStatusFailed(q->findNearestPoly(tpos, ext, &impl_->filter, &endRef, end)) || !endRef) return false;
    if (!crowd->requestMoveTarget(a.crowdIndex_, endRef, end)) return false;
    a.hasDestination_ = true;
    a.destination_ = {end[0], end[1], end[2]};

    // The crowd plans over the next steps; callers read the remaining distance
    // at once, so measure the path now rather than report a stale figure.
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    const dtPolyRef startRef = ag->corridor.getFirstPoly();
    // The straight-line distance stands if no path can be measured below; the request itself still
    // counts as accepted.
    float fallback = dtVdist(ag->npos, end);
    a.remaining_ = fallback;
    dtPolyRef path[kMaxPath];
    int npath = 0;
    if (startRef &&
        dtStatusSucceed(q->findPath(startRef, endRef, ag->npos, end, &impl_->filter, path, &npath, kMaxPath)) &&
        npath > 0) {
        float last[3];
        dtVcopy(last, end);
        // An unreachable or very distant target gives a path that ends short of endRef. The end is
        // then pulled onto the last polygon reached, so the length is measured to there.
        if (path[npath - 1] != endRef) q->closestPointOnPoly(path[npath - 1], end, last, nullptr);
        float straight[kMaxPath * 3];
        int ns = 0;
        if (dtStatusSucceed(
                q->findStraightPath(ag->npos, last, path, npath, straight, nullptr, nullptr, &ns, kMaxPath)))
            a.remaining_ = straightLength(straight, ns);
    }
    return true;
}

void NavigationSystem::clearDestination(NavAgent& a) {
    if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(a.crowdIndex_);
    a.hasDestination_ = false;
    a.remaining_ = 0;
    a.cornerCount_ = 0;
}

// Needs a valid crowd slot when a destination is set. A target the crowd has given up on clears
// the destination, so hasDestination_ can turn false without a call from game code.
void NavigationSystem::updateRemaining(NavAgent& a) {
    if (!a.hasDestination_) {
        a.remaining_ = 0;
        return;
    }
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a.hasDestination_ = false;
        a.remaining_ = 0;
        return;
    }
    // While a plan is still being worked on, the figure from setDestination stands.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    float straight[kMaxPath * 3];
    int ns = 0;
    if (dtStatusSucceed(mesh_.detourQuery()->findStraightPath(ag->npos, ag->corridor.getTarget(),
                                                              ag->corridor.getPath(), ag->corridor.getPathCount(),
                                                              straight, nullptr, nullptr, &ns, kMaxPath)))
        a.remaining_ = straightLength(straight, ns);
    else a.remaining_ = dtVdist(ag->npos, ag->corridor.getTarget());
}

// Runs after the crowd update. It limits the turn, bends a car-like agent's move to its heading,
// and only then writes the transform.
void NavigationSystem::readBack(NavAgent& a, float dt) {
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
    // Last step's velocity is saved before it is overwritten. It tells a stopped car that is still
    // rolling from one at rest, and only the latter is held in place.
    const Vec3 before = a.velocity_;
    a.velocity_ = {ag->vel[0], ag->vel[1], ag->vel[2]};
    // A car-like agent turns toward where it wants to go; its own velocity only ever points ahead.
    const float* aim = a.carLike ? ag->dvel : ag->vel;
    const float flat = std::sqrt(aim[0] * aim[0] + aim[2] * aim[2]);
    float heading = a.heading_;
    // The turn is capped at angularSpeed * dt: 120 degrees per second over 0.02 s allows 2.4, so a
    // heading of 0 that wants 90 becomes 2.4.
    if (flat > kTurnMinSpeed) {
        const float want = std::atan2(aim[0], aim[2]) * kRad2Deg;
        const float step = std::max(a.angularSpeed, 0.0f) * dt;
        const float delta = std::clamp(maths::deltaAngle(heading, want), -step, step);
        heading = maths::wrap360(heading + delta);
    }
    if (a.carLike && dt > 0) {
        // Keep only the part of this step's move along the new heading, and
        // some of it however far the path swings: a car creeps on as it turns.
        const float rad = heading * kDeg2Rad;
        const Vec3 f{std::sin(rad), 0, std::cos(rad)};
        const Vec3 moved{ag->npos[0] - a.meshPos_.x, 0, ag->npos[2] - a.meshPos_.z};
        // A car held at a standstill stays put: the crowd's pushing apart of
        // agents that crowd each other would otherwise shove a waiting queue
        // on into whatever it waits for.
        const bool held = (a.isStopped || !(a.speed > 0)) && Vec3{before.x, 0, before.z}.length() < kTurnMinSpeed;
        // The floor is 30% of the distance moved. A 0.1 m move at right angles to the heading has
        // a dot product of 0, but the car still advances 0.03 m.
        const float along = held ? 0.0f : std::max(Vec3::dot(moved, f), 0.3f * moved.length());
        const float target[3] = {a.meshPos_.x + f.x * along, ag->npos[1], a.meshPos_.z + f.z * along};
        // The corridor is moved along with the agent, since the crowd plans from it. Its result,
        // kept on the mesh surface, becomes the agent's position.
        if (ag->corridor.movePosition(target, mesh_.detourQuery(), &impl_->filter))
            dtVcopy(ag->npos, ag->corridor.getPos());
        const float speed = std::sqrt(ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2]);
        // Scales the speed by the share of the move that was kept, so the crowd accelerates from
        // the car's real motion next step. In the 0.03 of 0.1 m case, 5 m/s becomes 1.5. A move
        // near zero skips the division.
        const float keep = moved.length() > 1e-6f ? along / moved.length() : 1.0f;
        ag->vel[0] = f.x * speed * keep;
        ag->vel[2] = f.z * speed * keep;
        a.velocity_ = {ag->vel[0], ag->vel[1], ag->vel[2]};
    }
    a.meshPos_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
    const Vec3 pos{ag->npos[0], ag->npos[1] + a.baseOffset, ag->npos[2]};
    Transform& t = a.transform();
    // A parked agent's transform is not written, so its change stamp stays still. The threshold is
    // squared and amounts to a micrometre.
    const bool moved = (pos - a.writtenPosition_).sqrLength() > 1e-12f;
    if (moved || heading != a.heading_) {
        if (moved) t.setPosition(pos);
        if (heading != a.heading_) t.setRotation(Quat::angleAxis(heading, Vec3::up()));
        a.heading_ = heading;
        a.writtenPosition_ = pos;
        a.writtenStamp_ = t.changeStamp();
    }
    // Must come before the corner count, because it may drop the destination.
    updateRemaining(a);
    a.cornerCount_ = a.hasDestination_ ? std::min(ag->ncorners, NavAgent::kMaxCorners) : 0;
    for (int i = 0; i < a.cornerCount_; ++i)
        a.corners_[static_cast<size_t>(i)] = {ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1],
                                              ag->cornerVerts[i * 3 + 2]};
}

// Entries of destroyed agents are removed first, so the loops below can use each reference without
// a null test.
void NavigationSystem::physicsStep(float dt) {
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavAgent>& r) { return !r; }),
                  agents_.end());
    if (!hasMesh()) {
        for (auto& ref : agents_) {
            NavAgent* a = ref.get();
            if (a->warnedNoMesh_) continue;
            Log::warning("NavAgent on '" + a->gameObject().name + "' has no navigation mesh yet; idling");
            a->warnedNoMesh_ = true;
        }
        return;
    }
    // Also turns away a NaN step.
    if (!(dt > 0)) return;
    for (auto& ref : agents_) {
        NavAgent& a = *ref.get();
        Transform& t = a.transform();
        if (a.crowdIndex_ < 0) {
            place(a, t.position());
        } else if (t.changeStamp() != a.writtenStamp_) {
            // Someone else moved the car: put it down where they left it.
            if ((t.position() - a.writtenPosition_).sqrLength() > kMovedEpsilon * kMovedEpsilon) {
                // The agent was moved off the mesh: its slot is released so that the crowd does
                // not pull it back to the old place.
                if (!place(a, t.position())) removeFromCrowd(a);
            } else {
                // Only a turn, or a shift of at most a millimetre: the agent keeps its slot and
                // route and takes over the new heading.
                a.heading_ = headingOf(t);
                a.writtenStamp_ = t.changeStamp();
            }
        }
        pushParameters(a);
    }
    impl_->crowd->update(dt, nullptr);
    for (auto& ref : agents_) {
        NavAgent& a = *ref.get();
        if (a.crowdIndex_ >= 0) readBack(a, dt);
    }
}

}  // namespace curbside
