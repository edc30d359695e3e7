#include "game/world/Rotate_coin.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/QuatBlend.h"

namespace curbside {

void Rotate_coin::start() { targetRotation = transform().rotation(); }

void Rotate_coin::update() {
    // Multiplied on the right: the turn is about the coin's own up axis. The
    // 2 degrees are per frame, so the target keeps going while paused.
    targetRotation = (targetRotation * Quat::angleAxis(2.0f, Vec3::up())).normalized();
    transform().setRotation(nlerp(transform().rotation(), targetRotation, smooth * 2.0f * Time::deltaTime()));
}

}  // namespace curbside
