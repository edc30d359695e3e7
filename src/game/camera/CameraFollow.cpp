#include "game/camera/CameraFollow.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace curbside {

namespace {
// How quickly the gap closes: at 20 frames a second or fewer it closes in one frame.
constexpr float kSharpness = 20.0f;
}  // namespace

void CameraFollow::takeOffsets(const Transform& t) {
    const Vec3 own = transform().position(), at = t.position();
    XOffset = own.x - at.x;
    ZOffset = own.z - at.z;
    haveOffsets_ = true;
}

void CameraFollow::start() {
    if (Transform* t = target.get()) takeOffsets(*t);
}

void CameraFollow::update() {
    // No target: stay put. One that turns up late is trailed at the offset
    // it has from us when it first appears.
    Transform* t = target.get();
    if (!t) return;
    if (!haveOffsets_) takeOffsets(*t);
    Transform& self = transform();
    const Vec3 cur = self.position(), at = t->position();
    const Vec3 desired{at.x + XOffset, cur.y, at.z + ZOffset};
    const float k = std::clamp(Time::deltaTime() * kSharpness, 0.0f, 1.0f);
    self.setPosition(cur + (desired - cur) * k);
}

}  // namespace curbside
