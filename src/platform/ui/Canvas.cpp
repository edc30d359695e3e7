/*
 * Works out the pixels per canvas unit for a screen, and keeps a registry of live canvases. Making
 * or destroying a canvas also marks the layout as changed.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace curbside {

InstanceList<Canvas, &Canvas::registryIndex_>& Canvas::registry() {
    static InstanceList<Canvas, &Canvas::registryIndex_> list;
    return list;
}

Canvas::Canvas() {
    traits_ |= kLayoutTrait;
    registry().add(this);
    GameObject::markLayoutChanged();
}

Canvas::~Canvas() {
    registry().remove(this);
    GameObject::markLayoutChanged();
}

const std::vector<Canvas*>& Canvas::all() { return registry().items(); }

float Canvas::scaleFactorFor(int screenWidth, int screenHeight) const {
    // Keeps zero sizes out of the divisions and logarithms below.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return 1;
    const float sx = screenWidth / referenceWidth, sy = screenHeight / referenceHeight;
    switch (scaleMode) {
    // A 2400x1080 screen with a 1920x1080 reference has sx 1.25 and sy 1: Expand gives 1, Shrink
    // 1.25.
    case CanvasScaleMode::Expand: return std::min(sx, sy);
    case CanvasScaleMode::Shrink: return std::max(sx, sy);
    case CanvasScaleMode::MatchWidthOrHeight: {
        // Blend in log space so that halving one side and doubling the other cancel out.
        const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // With t 0.5, sx 2 and sy 0.5 average to exponent 0, a scale of 1.
        return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
    }
    case CanvasScaleMode::ConstantPixelSize: return 1;
    }
    return 1;
}

}  // namespace curbside
