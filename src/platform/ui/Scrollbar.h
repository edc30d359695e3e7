#pragma once
// A scroll bar: `value` 0..1 is the position (0 = start: left, or top when
// vertical), `size` 0..1 the visible share that the handle's length shows.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/UiSelectable.h"

namespace curbside {

class Scrollbar : public UiSelectable {
public:
    bool vertical = false;
    float keyStep = 0.1f;
    Color trackColor = Color::black(0.35f);
    Color handleColor = Color(1, 1, 1, 0.9f);

    float value() const { return value_; }
    /// Kept within 0..1; listeners hear of a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float size() const { return size_; }
    /// Kept within 0..1.
    void setSize(float s);

    void addListener(std::function<void(float)> handler, std::string label);
    void removeAllListeners() { listeners_.clear(); }

    /// The handle's rectangle inside the bar's rectangle.
    UiPixelRect handleRect(const UiPixelRect& rect) const;

    bool navigate(UiNavDirection dir) override;
    void draw(UiPainter& painter, const UiPixelRect& rect) const override;
    void pointerDown(const UiPointerEvent& e) override;
    void pointerDrag(const UiPointerEvent& e) override;
    void pointerUp(const UiPointerEvent& e, bool inside) override;

private:
    float value_ = 0, size_ = 0.2f;
    float grabOffset_ = 0;  // where on the handle the pointer took it (pixels)
    struct Listener {
        std::function<void(float)> fn;
        std::string label;
    };
    std::vector<Listener> listeners_;
};

}  // namespace curbside
