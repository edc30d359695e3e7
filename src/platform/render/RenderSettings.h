#pragma once
// Scene-wide look: sky gradient, fog and the sun's shadow map.
#include "platform/math/Math.h"

namespace curbside {

struct RenderSettings {
    Color skyZenith = Color::rgb8(86, 142, 214);
    Color skyHorizon = Color::rgb8(196, 220, 240);
    Color skyGround = Color::rgb8(150, 160, 165);  ///< below the horizon, seen from above
    bool fog = true;
    Color fogColor = Color::rgb8(196, 220, 240);
    float fogStart = 80.0f;        ///< m from the eye
    float fogEnd = 420.0f;         ///< m; fully fogged beyond
    float shadowDistance = 70.0f;  ///< m of view covered by the shadow map
    int shadowMapSize = 2048;      ///< texels per side
};

} // namespace curbside
