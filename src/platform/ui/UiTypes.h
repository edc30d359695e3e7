#pragma once
// Small value types of the user interface.
//
// Two coordinate spaces meet here. Layout works in canvas units (reference
// pixels of a 1920x1080 design), origin at the bottom-left, y up like the
// world. Pointers and drawing work in screen pixels, origin at the top-left,
// y down, as the window reports them.
#include <algorithm>

namespace curbside {

struct UiVec2 {
    float x = 0, y = 0;
    constexpr UiVec2() = default;
    constexpr UiVec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr UiVec2 operator+(UiVec2 o) const { return {x + o.x, y + o.y}; }
    constexpr UiVec2 operator-(UiVec2 o) const { return {x - o.x, y - o.y}; }
    constexpr UiVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const UiVec2&) const = default;
};

/// A rectangle in screen pixels (x right, y down from the top-left corner).
struct UiPixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
    constexpr float centerX() const { return x + w * 0.5f; }
    constexpr float centerY() const { return y + h * 0.5f; }
    /// Half-open on the far edges, so two touching rectangles never both hold a point.
    constexpr bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    UiPixelRect intersect(const UiPixelRect& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
    }
    constexpr bool operator==(const UiPixelRect&) const = default;
};

/// A rectangle in canvas units (y up).
struct UiBox {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    constexpr float width() const { return xMax - xMin; }
    constexpr float height() const { return yMax - yMin; }
    constexpr bool operator==(const UiBox&) const = default;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class UiNavDirection { Up, Down, Left, Right };

}  // namespace curbside
