/*
 * Two repeating calls share one agent: checkNextPoint sets its destination, lookForObstacles its
 * speed. The route index runs from 0 to the number of checkpoints, and reaching either limit flips
 * the direction flags. Neither call does anything while the agent is missing.
 */
#include "game/world/NavigationScript_1.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace curbside {

namespace {
constexpr float kArrived = 5.0f;      // m of path left that counts as arrived
constexpr float kProbeRange = 25.0f;  // m
constexpr float kFirstCheck = 2.5f;   // s
constexpr float kCheckPeriod = 1.0f;  // s
constexpr float kProbePeriod = 0.5f;  // s
}  // namespace

void NavigationScript_1::start() {
    reach_0 = true;
    invokeRepeating(&NavigationScript_1::checkNextPoint, kFirstCheck, kCheckPeriod, "checkNextPoint");
    invokeRepeating(&NavigationScript_1::lookForObstacles, 0.0f, kProbePeriod, "lookForObstacles");
    cpCounter = 0;
    agent = getComponent<NavAgent>();
}

void NavigationScript_1::checkNextPoint() {
    const int n = static_cast<int>(checkPoints.size());
    if (n == 0) return;
    // Between the two limits the flags keep their values, so the direction holds until the index
    // reaches 0 or n.
    if (cpCounter == 0) {
        reach_0 = true;
        reach_1 = false;
    } else if (cpCounter == n) {
        reach_0 = false;
        reach_1 = true;
    }
    NavAgent* a = agent.get();
    if (!a) return;
    const float remaining = a->remainingDistance();
    if (remaining < kArrived && reach_0 && cpCounter < n) {
        if (Transform* t = checkPoints[static_cast<size_t>(cpCounter)].get()) a->setDestination(t->position());
        // Counted up after use: with 3 checkpoints the index is 3 once the last one, 2, has been
        // sent.
        ++cpCounter;
        return;
    }
    if (remaining < kArrived && reach_1) {
        // Counted down before use, so the first step back from 3 sends checkpoint 2 again, and the
        // next sends 1.
        cpCounter = std::max(cpCounter - 1, 0);
        if (Transform* t = checkPoints[static_cast<size_t>(cpCounter)].get()) a->setDestination(t->position());
    }
}

void NavigationScript_1::lookForObstacles() {
    Transform* probe = raycastPoint.get();
    NavAgent* a = agent.get();
    if (!probe || !a) return;
    // The probe looks out of the car's left side (its local -x).
    RaycastHit hit;
    if (Physics::raycast(probe->position(), probe->right() * -1.0f, kProbeRange, hit) && hit.gameObject() &&
        hit.gameObject()->compareTag("PlayerBody")) {
        a->speed = 0;
        Log::info("Collider");
        return;
    }
    // Written on every look that finds no player, which is what releases a held car.
    a->speed = static_cast<float>(speed);
}

}  // namespace curbside
