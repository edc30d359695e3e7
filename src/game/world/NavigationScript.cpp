#include "game/world/NavigationScript.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace curbside {

namespace {
constexpr float kArrived = 1.0f;        // m of path left that counts as arrived
constexpr float kProbeRange = 20.0f;    // m
constexpr float kQueueGap = 5.0f;       // m between car origins that counts as right behind
constexpr float kProbePeriod = 0.5f;    // s
} // namespace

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
    if (cpCounter == 0)
        reach_0 = true;
    else if (cpCounter == n - 1)
        reach_0 = false;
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
        a->speed = static_cast<float>(speed);
        return;
    }
    GameObject* other = hit.gameObject();
    const bool player = other && other->compareTag("2ndCollider");
    const bool carRightAhead = other && other->compareTag("Traffic_Car") &&
                               Vec3::distance(transform().position(), other->transform().position()) < kQueueGap;
    // Anything else in the ray (the car ahead pulling away, a house beyond
    // the corner) lets a held car go: waiting for a clear 20 m held cars at
    // every corner and behind every queue for good.
    a->speed = player || carRightAhead ? 0.0f : static_cast<float>(speed);
}

} // namespace curbside
