#pragma once
// A trigger volume at a tunnel: driving in switches the driving camera to its
// next view, and driving out puts back the view the player had before (so
// passages do not walk the view round). Only the player's vehicle counts (a
// traffic car passing through must not swing the player's camera about), and
// a vehicle is one entry however many of its colliders cross the boundary.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Collider;
class Rigidbody;

class Tunnel_camera : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    /// Colliders of the player's vehicle inside the volume now.
    int playerCollidersInside() const { return static_cast<int>(inside_.size()); }

private:
    std::vector<Ref<Collider>> inside_;
    int before_ = -1;      ///< the view before the way in (VehicleCamera::Mode), -1 none to restore
    int tunnelView_ = -1;  ///< the view the way in switched to
};

}  // namespace curbside
