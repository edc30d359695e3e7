/*
 * Passes an agent's requests to the engine's NavigationSystem, looked up on each use instead of
 * kept as a pointer. Requests reach it only between a successful onEnable and onDisable, tracked
 * by registered_; outside that span setDestination and warp return false and resetPath clears just
 * the local state.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavigationSystem.h"

namespace curbside {

NavigationSystem* NavAgent::navigation() const {
    return Engine::hasCurrent() ? Engine::current().system<NavigationSystem>() : nullptr;
}

void NavAgent::onEnable() {
    NavigationSystem* nav = navigation();
    if (!nav) {
        if (!warnedNoSystem_) {
            Log::warning("NavAgent on '" + gameObject().name + "' finds no navigation system; idling");
            warnedNoSystem_ = true;
        }
        // registered_ stays false, so the agent idles until it is enabled again with a system
        // present.
        return;
    }
    nav->registerAgent(this);
    registered_ = true;
}

// Can run twice, as onDestroy calls it too: the second time registered_ is false and only the
// resets repeat.
void NavAgent::onDisable() {
    if (registered_) {
        // The system may already be gone at shutdown.
        if (NavigationSystem* nav = navigation()) nav->unregisterAgent(this);
        registered_ = false;
    }
    crowdIndex_ = -1;
    hasDestination_ = false;
    remaining_ = 0;
    velocity_ = {};
}

void NavAgent::onDestroy() { onDisable(); }

bool NavAgent::setDestination(Vec3 target) {
    NavigationSystem* nav = registered_ ? navigation() : nullptr;
    if (!nav) return false;
    if (!nav->hasMesh()) {
        if (!warnedNoMesh_) {
            Log::warning("NavAgent on '" + gameObject().name + "' has no navigation mesh yet; idling");
            warnedNoMesh_ = true;
        }
        return false;
    }
    return nav->requestDestination(*this, target);
}

void NavAgent::resetPath() {
    if (NavigationSystem* nav = registered_ ? navigation() : nullptr) {
        nav->clearDestination(*this);
        return;
    }
    hasDestination_ = false;
    remaining_ = 0;
}

bool NavAgent::warp(Vec3 position) {
    NavigationSystem* nav = registered_ ? navigation() : nullptr;
    if (!nav || !nav->hasMesh()) return false;
    return nav->place(*this, position);
}

}  // namespace curbside
