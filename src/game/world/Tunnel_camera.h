#pragma once
// A trigger volume at a tunnel: driving in switches the driving camera to its
// next view. Only the player's vehicle counts (a traffic car passing through
// must not swing the player's camera about), and a vehicle is one entry
// however many of its colliders cross the boundary.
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
};

} // namespace curbside
