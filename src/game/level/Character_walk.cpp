#include "game/level/Character_walk.h"

#include "platform/core/Transform.h"
#include "platform/render/Animator.h"

namespace curbside {

namespace {
// The walk runs along world x between these coordinates of the scene.
constexpr float kWalkStart = 65.0f;
constexpr float kWalkEnd = 80.0f;
constexpr float kStepPerPhysicsStep = 0.01f;
}  // namespace

void Character_walk::start() { x = transform().position().x; }

void Character_walk::fixedUpdate() {
    if (walk_Animation) walk_Animation->setBool("Grounded", true);
    if (x < kWalkEnd) {
        x = x + kStepPerPhysicsStep;
        const Vec3 p = transform().position();
        transform().setPosition({x, p.y, p.z});
    } else {
        x = kWalkStart;
    }
}

}  // namespace curbside
