/*
 * Keeps a list of the player's colliders inside the trigger and moves the driving camera on when
 * that list goes from empty to occupied. Entering and leaving edit the same list, and leaving does
 * not switch the view back.
 */
#include "game/world/Tunnel_camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCamera.h"

namespace curbside {

namespace {

// A collider on a part without the tag still counts when the body it is attached to carries it.
bool onPlayerVehicle(const Collider& c) {
    if (c.gameObject().compareTag("Player")) return true;
    const Rigidbody* body = c.attachedRigidbody();
    return body && body->gameObject().compareTag("Player");
}

} // namespace

void Tunnel_camera::onTriggerEnter(Collider& other) {
    if (!onPlayerVehicle(other)) return;
    // Forget colliders that were destroyed inside (no exit comes for them).
    std::erase_if(inside_, [](const Ref<Collider>& c) { return !c; });
    // Read before this collider is added: three parts entering in turn give one switch, not three.
    const bool firstIn = inside_.empty();
    inside_.emplace_back(&other);
    if (!firstIn) return;
    if (auto* cam = Engine::current().findObjectOfType<VehicleCamera>()) {
        cam->NextCameraMode();
    } else {
        Log::warning("Tunnel_camera: no driving camera to switch");
    }
}

void Tunnel_camera::onTriggerExit(Collider& other) {
    std::erase_if(inside_, [&](const Ref<Collider>& c) { return !c || c.get() == &other; });
}

} // namespace curbside
