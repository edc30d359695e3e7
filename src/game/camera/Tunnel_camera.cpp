#include "game/camera/Tunnel_camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCamera.h"

namespace curbside {

namespace {

bool onPlayerVehicle(const Collider& c) {
    if (c.gameObject().compareTag("Player")) return true;
    const Rigidbody* body = c.attachedRigidbody();
    return body && body->gameObject().compareTag("Player");
}

}  // namespace

void Tunnel_camera::onTriggerEnter(Collider& other) {
    if (!onPlayerVehicle(other)) return;
    // Forget colliders that were destroyed inside (no exit comes for them).
    std::erase_if(inside_, [](const Ref<Collider>& c) { return !c; });
    const bool firstIn = inside_.empty();
    inside_.emplace_back(&other);
    if (!firstIn) return;
    if (auto* cam = Engine::current().findObjectOfType<VehicleCamera>()) {
        before_ = static_cast<int>(cam->cameraMode());
        cam->NextCameraMode();
        tunnelView_ = static_cast<int>(cam->cameraMode());
    } else {
        Log::warning("Tunnel_camera: no driving camera to switch");
    }
}

void Tunnel_camera::onTriggerExit(Collider& other) {
    const bool wasIn = !inside_.empty();
    std::erase_if(inside_, [&](const Ref<Collider>& c) { return !c || c.get() == &other; });
    if (!wasIn || !inside_.empty() || before_ < 0) return;
    // Out again: the view the player had before the tunnel, unless they
    // picked another one on the way through (that one is theirs to keep).
    auto* cam = Engine::current().findObjectOfType<VehicleCamera>();
    if (cam && static_cast<int>(cam->cameraMode()) == tunnelView_)
        cam->setCameraMode(static_cast<VehicleCamera::Mode>(before_));
    before_ = -1;
}

}  // namespace curbside
