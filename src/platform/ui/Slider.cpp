/*
 * Holds a value between min_ and max_ and moves it by key, pointer or call. clampValue filters
 * what the setters store, and normalizedValue and setNormalizedValue convert to and from the 0..1
 * position that drawing and pointer input use. setValue tells the listeners only when the filtered
 * value differs; setValueWithoutNotify skips them.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiPainter.h"

namespace curbside {

float Slider::clampValue(float v) const {
    if (!(v == v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setRange(float minValue, float maxValue) {
    // std::clamp is undefined when the lower bound exceeds the upper, so the bounds are put in
    // order first.
    if (minValue > maxValue) std::swap(minValue, maxValue);
    min_ = minValue;
    max_ = maxValue;
    // Pulls the current value into the new range; listeners hear of it if that changes it.
    setValue(value_);
}

void Slider::setValue(float v) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    // A copy, because a handler may change listeners_ while the loop runs.
    auto copy = listeners_;
    for (auto& l : copy)
        if (l.fn) l.fn(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::addListener(std::function<void(float)> handler, std::string label) {
    listeners_.push_back({std::move(handler), std::move(label)});
}

bool Slider::navigate(UiNavDirection dir) {
    const bool along = vertical ? (dir == UiNavDirection::Up || dir == UiNavDirection::Down)
                                : (dir == UiNavDirection::Left || dir == UiNavDirection::Right);
    if (!along) return false;
    const bool up = dir == UiNavDirection::Up || dir == UiNavDirection::Right;
    float step = (max_ - min_) * keyStep;
    // Range 0..3 with keyStep 0.1 gives 0.3, which rounds to 0; the floor of 1 keeps the keys
    // working.
    if (wholeNumbers) step = std::max(1.0f, std::round(step));
    setValue(value_ + (up ? step : -step));
    return true;
}

void Slider::setFromPointer(const UiPointerEvent& e) {
    if (!usable()) return;
    const UiPixelRect& r = e.rect;
    // Vertical sliders count up from the bottom. With left edge 100 and width 200, x 150 gives
    // 0.25; a zero extent gives 0, the minimum.
    float t = vertical ? (r.h > 0 ? (r.bottom() - e.y) / r.h : 0) : (r.w > 0 ? (e.x - r.x) / r.w : 0);
    setNormalizedValue(t);
}

void Slider::pointerDown(const UiPointerEvent& e) { setFromPointer(e); }
void Slider::pointerDrag(const UiPointerEvent& e) { setFromPointer(e); }
// Scripted input may release somewhere it never dragged to.
void Slider::pointerUp(const UiPointerEvent& e, bool) { setFromPointer(e); }

void Slider::draw(UiPainter& p, const UiPixelRect& rect) const {
    const float s = p.scale();
    const float t = normalizedValue();
    const float thick = vertical ? rect.w : rect.h;
    const float radius = thick * 0.5f;
    if (!interactable) p.pushAlpha(0.55f);
    p.fillRect(rect, trackColor, radius);
    UiPixelRect fill = vertical ? UiPixelRect{rect.x, rect.bottom() - rect.h * t, rect.w, rect.h * t}
                                : UiPixelRect{rect.x, rect.y, rect.w * t, rect.h};
    if (t > 0) {
        // The gradient covers the whole bar and the clip cuts it, so colours and rounded ends do
        // not squeeze as the value falls.
        p.pushClip(fill);
        p.fillGradient(rect, fillColor,
                       Color(fillColor.r * 0.75f, fillColor.g * 0.75f, fillColor.b * 0.75f, fillColor.a), radius);
        p.popClip();
    }
    if (showHandle) {
        const float d = thick * 1.6f;
        const float cx = vertical ? rect.centerX() : rect.x + rect.w * t;
        const float cy = vertical ? rect.bottom() - rect.h * t : rect.centerY();
        UiPixelRect h{cx - d * 0.5f, cy - d * 0.5f, d, d};
        p.softShadow(h, d * 0.5f, 4 * s, 0.4f);
        p.fillEllipse(h, handleColor);
        p.strokeRect(h, Color(0, 0, 0, 0.2f), d * 0.5f, std::max(1.0f, 2 * s));
    }
    if (!interactable) p.popAlpha();
    drawFocusRing(p, rect, radius);
}

}  // namespace curbside
