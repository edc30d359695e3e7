#include "content/links/PavementPacing.h"

#include <utility>

#include "platform/core/Transform.h"

namespace curbside::content {

void PavementPacing::lateUpdate() {
    const Vec3 run{to.x - from.x, 0, to.z - from.z};
    const float length = run.length();
    if (length < 1e-3f) return;
    const Vec3 dir = run * (1.0f / length);
    const Vec3 p = transform().position();
    if (Vec3::dot(Vec3{p.x - from.x, 0, p.z - from.z}, dir) < length) return;
    // Back onto the end point, so the walker never drifts past it over many turns.
    transform().setPosition({to.x, p.y, to.z});
    std::swap(from, to);
    transform().setRotation(Quat::lookRotation(dir * -1.0f));
}

}  // namespace curbside::content
