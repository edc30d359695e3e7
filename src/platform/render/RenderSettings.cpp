#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cctype>

namespace curbside {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

void RenderSettings::applyQuality(RenderQuality q) {
    if (q == RenderQuality::High) {
        shadowDistance = 70.0f;
        shadowMapSize = 2048;
        softShadows = true;
        msaaSamples = 4;
        textureCameraInterval = 1;
        sunShadows = true;
        renderScale = 1.0f;
    } else {
        // A CPU rasteriser pays for every pixel shaded: the shadow pass and
        // its sampling were about a sixth of a frame, the lit view itself
        // scales with its pixel count. The flat-shaded low-poly scene keeps
        // its look when drawn smaller and filtered up; the UI stays sharp.
        // The shadow fields stay set for when a scene turns shadows back on.
        shadowDistance = 50.0f;
        shadowMapSize = 1024;
        softShadows = false;
        msaaSamples = 0;
        textureCameraInterval = 2;
        sunShadows = false;
        renderScale = 0.6f;
    }
}

bool isSoftwareRenderer(const std::string& glRenderer) {
    const std::string r = lower(glRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software", "swrast", "lavapipe"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

RenderQuality chooseQuality(const std::string& glRenderer, const char* override) {
    if (override) {
        std::string o = lower(override);
        if (o == "low") return RenderQuality::Low;
        if (o == "high") return RenderQuality::High;
    }
    return isSoftwareRenderer(glRenderer) ? RenderQuality::Low : RenderQuality::High;
}

const char* qualityName(RenderQuality q) { return q == RenderQuality::Low ? "low" : "high"; }

}  // namespace curbside
