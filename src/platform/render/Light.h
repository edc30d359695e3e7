#pragma once
// The sun: a directional light shining along its transform's forward, with a
// sky/ground ambient. The first active one lights the scene and casts shadows.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class Light : public Component {
public:
    Light();
    ~Light() override;

    Color color = Color(1.0f, 0.96f, 0.88f);
    float intensity = 1.0f;
    Color ambientSky = Color(0.42f, 0.48f, 0.58f);     ///< ambient from above
    Color ambientGround = Color(0.30f, 0.28f, 0.25f);  ///< ambient from below
    bool shadows = true;
    float shadowStrength = 0.65f;  ///< 0: no darkening, 1: black shadows

    Vec3 direction() const;  ///< unit vector the light travels along
    static Light* active();
    static const std::vector<Light*>& all();
};

}  // namespace curbside
