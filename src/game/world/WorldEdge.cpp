/*
 * At every fixed step compares the height of the player's car with the ground and asks the run
 * manager, once, to fail the level.
 */
#include "game/world/WorldEdge.h"

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace curbside {

void WorldEdge::fixedUpdate() {
    GameObject* car = G_manager::car.get();
    G_manager* gm = G_manager::Instance();
    if (reported_ || !car || !gm) return;
    // With the defaults, -5.9 m returns here and -6 m fails the level.
    if (car->transform().position().y > groundHeight - fallDepth) return;
    Log::info("OffTheWorld");
    gm->requestFailure(LevelFailure::OffTheWorld);
    reported_ = true;
}

}  // namespace curbside
