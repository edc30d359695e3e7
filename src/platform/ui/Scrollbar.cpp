/*
 * Keeps a 0..1 position and maps it to a handle and back. handleRect turns the value into pixels,
 * and pointerDrag inverts that, using the grab offset pointerDown left. Keys and pointer both end
 * in setValue, which clamps, drops unchanged values, marks the layout and then calls the
 * listeners.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/UiPainter.h"

namespace curbside {

namespace {
float clamp01Safe(float v) { return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Scrollbar::setValue(float v) {
    v = clamp01Safe(v);
    if (v == value_) return;
    value_ = v;
    GameObject::markLayoutChanged();  // a list's content follows the value
    // The loop runs over a copy, so a handler may add or remove listeners without upsetting it.
    // value_ is read afresh for each call, so after a nested setValue the remaining handlers get
    // the newer value.
    auto copy = listeners_;
    for (auto& l : copy)
        if (l.fn) l.fn(value_);
}

void Scrollbar::setValueWithoutNotify(float v) {
    v = clamp01Safe(v);
    if (v == value_) return;
    value_ = v;
    GameObject::markLayoutChanged();
}

void Scrollbar::setSize(float s) { size_ = clamp01Safe(s); }

void Scrollbar::addListener(std::function<void(float)> handler, std::string label) {
    listeners_.push_back({std::move(handler), std::move(label)});
}

UiPixelRect Scrollbar::handleRect(const UiPixelRect& r) const {
    if (vertical) {
        const float len = std::max(r.h * size_, std::min(r.w, r.h));
        return {r.x, r.y + (r.h - len) * value_, r.w, len};
    }
    // The handle is never shorter than the bar's shorter side: 200 by 20 with size 0.05 gives 20,
    // not 10. At value 0.5 it then starts 90 pixels in.
    const float len = std::max(r.w * size_, std::min(r.w, r.h));
    return {r.x + (r.w - len) * value_, r.y, len, r.h};
}

bool Scrollbar::navigate(UiNavDirection dir) {
    const bool along = vertical ? (dir == UiNavDirection::Up || dir == UiNavDirection::Down)
                                : (dir == UiNavDirection::Left || dir == UiNavDirection::Right);
    if (!along) return false;
    const bool forward = dir == UiNavDirection::Down || dir == UiNavDirection::Right;
    setValue(value_ + (forward ? keyStep : -keyStep));
    return true;
}

void Scrollbar::pointerDown(const UiPointerEvent& e) {
    if (!usable()) return;
    UiPixelRect h = handleRect(e.rect);
    if (h.contains(e.x, e.y)) {
        grabOffset_ = vertical ? e.y - h.y : e.x - h.x;
    } else {
        // A press on the track jumps the handle's middle to the pointer.
        grabOffset_ = vertical ? h.h * 0.5f : h.w * 0.5f;
        pointerDrag(e);
    }
}

void Scrollbar::pointerDrag(const UiPointerEvent& e) {
    if (!usable()) return;
    UiPixelRect h = handleRect(e.rect);
    const float travel = vertical ? e.rect.h - h.h : e.rect.w - h.w;
    // A handle as long as the track has nowhere to go, and the division below would be by zero.
    if (travel <= 0) return;
    const float start = vertical ? e.y - grabOffset_ - e.rect.y : e.x - grabOffset_ - e.rect.x;
    setValue(start / travel);
}

// The release position counts too, even without a drag before it.
void Scrollbar::pointerUp(const UiPointerEvent& e, bool) { pointerDrag(e); }

void Scrollbar::draw(UiPainter& p, const UiPixelRect& rect) const {
    const float radius = std::min(rect.w, rect.h) * 0.5f;
    if (!interactable) p.pushAlpha(0.55f);
    p.fillRect(rect, trackColor, radius);
    p.fillRect(handleRect(rect), handleColor, radius);
    if (!interactable) p.popAlpha();
    drawFocusRing(p, rect, radius);
}

}  // namespace curbside
