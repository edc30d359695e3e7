/*
 * Turns drags and scroll distances into a 0..1 position, which the scrollbar keeps if there is one
 * and ownValue_ otherwise.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiRect.h"

namespace curbside {

float ScrollList::value() const {
    if (Scrollbar* sb = scrollbar.get()) return sb->value();
    return ownValue_;
}

void ScrollList::setValue(float v) {
    if (Scrollbar* sb = scrollbar.get()) {
        sb->setValue(v);
        return;
    }
    v = v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (v == ownValue_) return;
    ownValue_ = v;
    GameObject::markLayoutChanged();
}

void ScrollList::scrollBy(float units) {
    if (overflow_ <= 0) return;
    setValue(value() + units / overflow_);
}

// Each drag is measured from this value, not from the previous event, so pointerDown has to come
// first.
void ScrollList::pointerDown(const UiPointerEvent&) { grabValue_ = value(); }

void ScrollList::pointerDrag(const UiPointerEvent& e) {
    if (overflow_ <= 0 || e.scale <= 0) return;
    // The content follows the finger: dragging it left or up shows what comes later.
    const float moved = vertical ? (e.pressY - e.y) : (e.pressX - e.x);
    // With 400 units of overflow, 100 pixels at scale 2 are 50 units, which move the value by
    // 0.125.
    setValue(grabValue_ + moved / e.scale / overflow_);
}

}  // namespace curbside
