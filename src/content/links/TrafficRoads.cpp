#include "content/links/TrafficRoads.h"

#include "platform/core/Engine.h"
#include "platform/nav/NavigationSystem.h"

namespace curbside::content {

void TrafficRoads::start() {
    // Every start runs before the first update, where the spawner first places cars.
    if (NavigationSystem* nav = Engine::current().system<NavigationSystem>()) nav->buildFromScene();
}

}  // namespace curbside::content
