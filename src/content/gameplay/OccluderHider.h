#pragma once
// Keeps the player's car in sight from the driving camera: whatever stands
// between the camera and the car (a tree, a corner of a building, a parked
// car) is left out of the picture while it is in the way, and drawn again
// once it is not. Colliders are what it looks for, so only solid things go.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class MeshRenderer;
}  // namespace curbside

namespace curbside::content {

class OccluderHider : public Behaviour {
public:
    /// Renderers left out now (for tests and debugging).
    size_t hiddenCount() const { return hidden_.size(); }

    void lateUpdate() override;
    void onDisable() override;

private:
    void showAll();
    std::vector<Ref<MeshRenderer>> hidden_;
};

}  // namespace curbside::content
