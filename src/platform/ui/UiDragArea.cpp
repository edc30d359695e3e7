#include "platform/ui/UiDragArea.h"

#include <cmath>

#include "platform/math/Math.h"

namespace curbside {

namespace {
float angleOf(UiVec2 v) { return std::atan2(v.x, v.y) * kRad2Deg; }  // 0 up, clockwise positive (y up)
}  // namespace

UiVec2 UiDragArea::toLocal(const UiPointerEvent& e) const {
    const float s = e.scale > 0 ? e.scale : 1;
    return {(e.x - e.rect.centerX()) / s, (e.rect.centerY() - e.y) / s};
}

float UiDragArea::pointerAngle() const { return angleOf(current_); }

void UiDragArea::pointerDown(const UiPointerEvent& e) {
    held_ = true;
    pointerId_ = e.pointerId;
    start_ = current_ = toLocal(e);
    lastAngle_ = angleOf(current_);
    angleDelta_ = 0;
}

void UiDragArea::pointerDrag(const UiPointerEvent& e) {
    if (!held_) return;
    current_ = toLocal(e);
    // Right over the centre the angle is meaningless; wait until the pointer leaves it.
    if (current_.x * current_.x + current_.y * current_.y < 1e-4f) return;
    const float a = angleOf(current_);
    angleDelta_ += maths::deltaAngle(lastAngle_, a);
    lastAngle_ = a;
}

void UiDragArea::pointerUp(const UiPointerEvent& e, bool) { pointerCancel(); }

// Let go, the wheel springs back: nothing keeps reporting a stale drag.
void UiDragArea::pointerCancel() {
    held_ = false;
    pointerId_ = -1;
    start_ = current_ = {};
    angleDelta_ = 0;
}

}  // namespace curbside
