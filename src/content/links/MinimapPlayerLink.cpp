/*
 * Refreshes the minimap's player in every lateUpdate, passing null while there is no car so no old
 * transform lingers.
 */
#include "content/links/MinimapPlayerLink.h"

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/minimap/Minimap.h"

namespace curbside::content {

void MinimapPlayerLink::lateUpdate() {
    Minimap* m = minimap.get();
    if (!m) return;
    GameObject* car = G_manager::car.get();
    m->setPlayer(car ? &car->transform() : nullptr);
}

} // namespace curbside::content
