#pragma once
// Minimap-internal: draws the map disc and its markers with a small GL
// program of its own (no UI library), in screen pixels with a top-left origin.
#include <cstdint>

#include "platform/math/Math.h"

namespace curbside {

enum class MinimapShape;
enum class MarkerShape;

struct MapView {
    unsigned texture = 0;  ///< 0: background only
    float centerU = 0.5f, centerV = 0.5f;
    float axisXU = 0.5f, axisXV = 0;  ///< texture step per map unit to the right
    float axisYU = 0, axisYV = 0.5f;  ///< texture step per map unit upward
};

class MinimapPainter {
public:
    MinimapPainter();
    ~MinimapPainter();
    /// Made in the GL context that is live now (a browser can replace it).
    bool current() const;
    MinimapPainter(const MinimapPainter&) = delete;
    MinimapPainter& operator=(const MinimapPainter&) = delete;

    void begin(int screenWidth, int screenHeight);
    void drawMap(float x, float y, float size, MinimapShape shape, const MapView& view, Color background, Color border);
    /// A marker centred at (x, y) pixels, `size` across, turned clockwise.
    void drawMarker(float x, float y, float size, MarkerShape shape, float rotationDegrees, Color color);

private:
    void quad(float x, float y, float half);
    uint32_t context_ = 0;
    unsigned program_ = 0, vao_ = 0;
    int screenW_ = 1, screenH_ = 1;
    struct {
        int rect, mode, shape, rot, color, color2, tex, hasTex, center, axisX, axisY, pixel;
    } u_{};
};

}  // namespace curbside
