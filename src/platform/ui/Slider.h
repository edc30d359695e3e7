#pragma once
// A value between a minimum and a maximum, set by dragging the handle or
// with the arrow keys; the value always stays within the range.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/UiSelectable.h"

namespace curbside {

class Slider : public UiSelectable {
public:
    bool vertical = false;      ///< bottom to top; otherwise left to right
    bool wholeNumbers = false;  ///< round the value to integers
    float keyStep = 0.1f;       ///< fraction of the range per arrow key
    Color trackColor = Color::black(0.45f);
    Color fillColor = Color::rgb8(76, 217, 100);
    Color handleColor = Color::white();
    bool showHandle = true;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Sets the range (swapped if given backwards) and clamps the value into it.
    void setRange(float minValue, float maxValue);
    float value() const { return value_; }
    /// Clamps to the range; listeners hear of a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void addListener(std::function<void(float)> handler, std::string label);
    void removeAllListeners() { listeners_.clear(); }

    bool navigate(UiNavDirection dir) override;
    void draw(UiPainter& painter, const UiPixelRect& rect) const override;
    void pointerDown(const UiPointerEvent& e) override;
    void pointerDrag(const UiPointerEvent& e) override;
    void pointerUp(const UiPointerEvent& e, bool inside) override;

private:
    float clampValue(float v) const;
    void setFromPointer(const UiPointerEvent& e);
    float min_ = 0, max_ = 1, value_ = 0;
    struct Listener {
        std::function<void(float)> fn;
        std::string label;
    };
    std::vector<Listener> listeners_;
};

}  // namespace curbside
