/*
 * Turns anchors, pivot, size and position into a box inside the parent's, and keeps the list of
 * existing rectangles that layout walks. Creating or destroying one marks the layout changed, and
 * position goes through the transform; the other fields are plain, so layout finds their changes
 * by comparing.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace curbside {

InstanceList<UiRect, &UiRect::registryIndex_>& UiRect::registry() {
    static InstanceList<UiRect, &UiRect::registryIndex_> list;
    return list;
}

UiRect::UiRect() {
    // The layout walk tests this trait before its dynamic_cast, so without it the rectangle would
    // be passed over.
    traits_ |= kLayoutTrait;
    registry().add(this);
    GameObject::markLayoutChanged();
}

UiRect::~UiRect() {
    registry().remove(this);
    GameObject::markLayoutChanged();
}

const std::vector<UiRect*>& UiRect::all() { return registry().items(); }

UiVec2 UiRect::position() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void UiRect::setPosition(UiVec2 p) {
    Vec3 old = transform().localPosition();
    if (old.x == p.x && old.y == p.y) return;  // a widget that re-places itself every frame costs no layout
    transform().setLocalPosition({p.x, p.y, old.z});
}

void UiRect::place(UiVec2 anchor, UiVec2 pos, UiVec2 sz) {
    anchorMin = anchorMax = pivot = anchor;
    size = sz;
    setPosition(pos);
}

// Example: margins left 10 and right 30 in a parent 200 wide give size.x -40 and position.x -10.
// computeBox then gets width 160 and pivot 90, so the box runs from 10 to 170.
void UiRect::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    size = {-(left + right), -(bottom + top)};
    setPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

UiBox UiRect::computeBox(const UiBox& parent) const {
    const float pw = parent.width(), ph = parent.height();
    const float ax0 = parent.xMin + pw * anchorMin.x, ax1 = parent.xMin + pw * anchorMax.x;
    const float ay0 = parent.yMin + ph * anchorMin.y, ay1 = parent.yMin + ph * anchorMax.y;
    const float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
    const UiVec2 pos = position();
    // The pivot sits at the same fraction of the anchor span, moved by `position`.
    const float px = ax0 + (ax1 - ax0) * pivot.x + pos.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + pos.y;
    UiBox b;
    b.xMin = px - w * pivot.x;
    b.yMin = py - h * pivot.y;
    b.xMax = b.xMin + w;
    b.yMax = b.yMin + h;
    return b;
}

}  // namespace curbside
