#pragma once
// Builds the navigation mesh the traffic drives on from the town's road,
// junction and car-park surfaces, once the gameplay scene is live (a mesh
// built while the scene is still being put together is dropped on load).
#include "platform/core/Component.h"

namespace curbside::content {

class TrafficRoads : public Behaviour {
public:
    void start() override;
};

}  // namespace curbside::content
