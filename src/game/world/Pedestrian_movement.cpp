/*
 * Feeds translate a fixed fraction of the forward vector each update.
 */
#include "game/world/Pedestrian_movement.h"

#include "platform/core/Transform.h"

namespace curbside {

void Pedestrian_movement::update() { transform().translate(transform().forward() * 0.015f); }

}  // namespace curbside
