#pragma once
// What the pond does to a body that drives into it, besides failing the
// level (Water_collision): the water holds it back so it settles slowly into
// the pit under the surface, and a splash of droplets and a spreading ring
// of foam go up where it went in.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {
class Rigidbody;
}  // namespace curbside

namespace curbside::content {

class PondSplash : public Behaviour {
public:
    float surfaceY = 0.035f;  ///< world height of the water's surface (m)
    float waterDrag = 3.0f;   ///< drag a sinking body feels, 1/s: about half a metre a second down
    float waterAngularDrag = 3.0f;

    void onTriggerEnter(Collider& other) override;
    int splashes() const { return splashes_; }

private:
    std::vector<Ref<Rigidbody>> sinking_;
    int splashes_ = 0;
};

/// A one-off splash at `at` on the surface: it plays out and removes itself.
GameObject* spawnSplash(Vec3 at, float size);

}  // namespace curbside::content
