#include "game/camera/followCar.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace curbside {

void followCar::findTarget() {
    if (GameObject* player = findWithTag("Player")) target = &player->transform();
    if (target) {
        lookedUp_ = true;
    } else if (!warned_) {
        Log::warning("followCar: no object tagged Player to follow yet");
        warned_ = true;
    }
}

void followCar::onEnable() {
    // Fixed at the first enabling: the vehicle is never replaced within a scene.
    if (!lookedUp_) findTarget();
}

void followCar::lateUpdate() {
    // Enabled before any vehicle existed: keep looking rather than follow nothing.
    if (!lookedUp_) findTarget();
    if (Transform* t = target.get()) transform().setPosition(t->position() + offset);
}

}  // namespace curbside
