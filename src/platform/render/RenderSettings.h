#pragma once
// Scene-wide look: sky gradient, fog and the sun's shadow map, and how much
// the renderer may spend on them.
#include <string>

#include "platform/math/Math.h"

namespace curbside {

/// Low suits software rasterisers (every pixel costs CPU time): the 3D view
/// drawn at a lower resolution and scaled up smoothly under full-resolution
/// UI, no sun shadow map, no multisampling, and texture cameras (the
/// minimap) redrawn every other frame. High is the full look.
enum class RenderQuality { Low, High };

struct RenderSettings {
    Color skyZenith = Color::rgb8(86, 142, 214);
    Color skyHorizon = Color::rgb8(196, 220, 240);
    Color skyGround = Color::rgb8(150, 160, 165);  ///< below the horizon, seen from above
    bool fog = true;
    Color fogColor = Color::rgb8(196, 220, 240);
    float fogStart = 80.0f;         ///< m from the eye
    float fogEnd = 420.0f;          ///< m; fully fogged beyond
    float shadowDistance = 70.0f;   ///< m of view covered by the shadow map
    int shadowMapSize = 2048;       ///< texels per side
    bool softShadows = true;        ///< four filtered shadow-map taps per pixel; one when false
    int msaaSamples = 4;            ///< samples per pixel of the on-screen 3D view; 0 or 1: none
    int textureCameraInterval = 1;  ///< frames between redraws of cameras that draw into a texture
    bool sunShadows = true;         ///< the sun casts shadows through the shadow map at all
    /// Fraction of the window's width and height the on-screen 3D view is
    /// drawn at (0.25-1); below 1 it is scaled up with linear filtering.
    float renderScale = 1.0f;

    /// Sets the shadow, multisampling and texture-camera fields for `q`; the
    /// sky and fog are left alone.
    void applyQuality(RenderQuality q);
};

/// True for renderers that rasterise on the CPU (llvmpipe, softpipe, SwiftShader...).
bool isSoftwareRenderer(const std::string& glRenderer);
/// Low for software renderers, High otherwise; `override` ("low" or "high",
/// from CURBSIDE_QUALITY) wins when it is one of those.
RenderQuality chooseQuality(const std::string& glRenderer, const char* override);
const char* qualityName(RenderQuality q);

}  // namespace curbside
