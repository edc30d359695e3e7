// Pointers on the UI: what a point is over (topmost widget that blocks
// pointers), and the mouse and fingers pressing, dragging and releasing the
// widgets they went down on, a drag inside a list turning into its scroll.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSystemImpl.h"

namespace curbside {

namespace {

// A press that moves this far (canvas units) inside a list scrolls it instead.
constexpr float kScrollSlop = 14;

}  // namespace

void UiSystem::injectPointer(float x, float y, bool down, int pointerId) {
    impl_->injectPointer(x, y, down, pointerId);
}
void UiSystem::injectScroll(float x, float y, float notches) { impl_->injectScroll(x, y, notches); }
bool UiSystem::pointerOverUi() const { return impl_->pointerOverUi(); }

// Lays out first when stale, because hitNodes only reads the nodes and widgets the last layout
// left.
UiWidget* UiSystem::hitTest(float x, float y) {
    impl_->layoutIfStale();
    return impl_->hitNodes(x, y);
}

bool UiSystem::pointerOverUi(float x, float y) { return hitTest(x, y) != nullptr; }

bool UiSystem::wantsPointer() const {
    for (auto& [id, p] : impl_->pointers_)
        if (p.down && p.onUi) return true;
    return impl_->pointerOverUi();
}

// Stays true from a press on a blocking widget until its release, even when no control took the
// press or the pointer has since left the UI. An id never seen gives false.
bool UiSystem::pointerCaptured(int pointerId) const {
    auto it = impl_->pointers_.find(pointerId);
    return it != impl_->pointers_.end() && it->second.down && it->second.onUi;
}

// --- hit-testing --------------------------------------------------------------

UiWidget* UiSystem::Impl::hitNodes(float x, float y) const {
    // Layout adds a parent before its children and the roots by sort order, so walking backwards
    // meets what is on top first. The point must also lie in the clip, or content scrolled out of
    // a list would still be hit. Within a node the last widget is asked first: a count of 3 visits
    // 2, 1, 0, and a count of 0 visits nothing.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->px.contains(x, y) || !it->clip.contains(x, y)) continue;
        for (uint32_t k = it->widgetCount; k-- > 0;)
            if (UiWidget* w = widgets_[it->firstWidget + k]; w->live() && w->blocksPointer()) return w;
    }
    return nullptr;
}

// A widget may block the pointer without wanting the press. The press then goes to the nearest
// live widget that does want it, starting with the others on the same object and climbing the
// parents; null when there is none.
UiWidget* UiSystem::Impl::pressTarget(UiWidget* hit) const {
    if (hit->wantsPress()) return hit;
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (c->hasTrait(Component::kWidgetTrait))
                if (auto* w = static_cast<UiWidget*>(c.get()); w->live() && w->wantsPress()) return w;
    return nullptr;
}

const UiSystem::Impl::Node* UiSystem::Impl::nodeOf(const GameObject* obj) const {
    for (const Node& n : nodes_)
        if (n.obj == obj) return &n;
    return nullptr;
}

UiPointerEvent UiSystem::Impl::eventFor(const Pointer& p, int id, UiWidget* w) const {
    UiPointerEvent e;
    e.pointerId = id;
    e.x = p.x;
    e.y = p.y;
    e.pressX = p.pressX;
    e.pressY = p.pressY;
    // An object hidden in the last layout has no node; the event then keeps its default rectangle
    // and takes the scale of the whole screen.
    if (const Node* n = w ? nodeOf(&w->gameObject()) : nullptr) {
        e.rect = n->px;
        e.scale = n->scale;
    } else {
        e.scale = scaleFactor();
    }
    return e;
}

// --- pointers -----------------------------------------------------------------

void UiSystem::Impl::injectPointer(float x, float y, bool down, int pointerId) {
    auto it = pointers_.find(pointerId);
    const bool wasDown = it != pointers_.end() && it->second.down;
    // Callers pass the current state, and comparing it with the stored one picks the step: up to
    // down presses, down to down drags, down to up releases, up to up only hovers. An "up" from an
    // unknown id therefore cannot click.
    if (down && !wasDown) {
        press(pointerId, x, y);
    } else if (down) {
        drag(pointerId, x, y);
    } else if (wasDown) {
        release(pointerId, x, y);
    } else {
        Pointer& p = pointers_[pointerId];
        p.x = x;
        p.y = y;
        layoutIfStale();
        p.overUi = hitNodes(x, y) != nullptr;
    }
}

void UiSystem::Impl::press(int id, float x, float y) {
    layoutIfStale();
    Pointer& p = pointers_[id];
    p.down = true;
    p.x = p.pressX = x;
    p.y = p.pressY = y;
    p.owner = nullptr;
    p.list = nullptr;
    if (showFocus_) {
        showFocus_ = false;
        refreshFocusFlags();
    }
    UiWidget* hit = hitNodes(x, y);
    // onUi tells where the press began and holds until release, while overUi follows the point.
    // Both are set even if no widget takes the press, so a plain blocking panel still captures it.
    p.overUi = p.onUi = hit != nullptr;
    UiWidget* owner = hit ? pressTarget(hit) : nullptr;
    if (!owner) return;
    p.owner = owner;
    // Remembers the nearest live list above the widget so that drag() can hand the press over. A
    // list that owns the press itself needs no such handover.
    if (!dynamic_cast<ScrollList*>(owner))
        for (const Transform* t = owner->transform().parent(); t; t = t->parent())
            if (auto* l = t->gameObject().getComponent<ScrollList>(); l && l->live()) {
                p.list = l;
                break;
            }
    owner->pointerDown(eventFor(p, id, owner));
}

void UiSystem::Impl::drag(int id, float x, float y) {
    layoutIfStale();
    Pointer& p = pointers_[id];
    p.x = x;
    p.y = y;
    p.overUi = hitNodes(x, y) != nullptr;
    UiWidget* owner = p.owner.get();
    if (!owner) return;
    if (!owner->live()) {
        owner->pointerCancel();
        p.owner = nullptr;
        return;
    }
    if (ScrollList* list = p.list.get(); list && list->live() && list->overflow() > 0) {
        // The threshold is 14 pixels on a 1920x1080 screen, 7 at 960x540, and at least 4 however
        // small the screen. Only travel along the list's own direction counts: 40 pixels sideways
        // in a vertical list stays with the widget.
        const float slop = std::max(4.0f, kScrollSlop * scaleFactor());
        const float dx = x - p.pressX, dy = y - p.pressY;
        const float along = list->vertical ? std::fabs(dy) : std::fabs(dx);
        if (along > slop) {
            // The widget is cancelled before the list takes over, so the later release goes to the
            // list and not to it. The list gets a press and a drag from one event, which still
            // holds the original press point, so the distance already travelled is not lost.
            owner->pointerCancel();
            p.owner = list;
            p.list = nullptr;
            UiPointerEvent e = eventFor(p, id, list);
            list->pointerDown(e);
            list->pointerDrag(e);
            return;
        }
    }
    owner->pointerDrag(eventFor(p, id, owner));
}

void UiSystem::Impl::release(int id, float x, float y) {
    layoutIfStale();
    Pointer& p = pointers_[id];
    p.x = x;
    p.y = y;
    p.down = false;
    p.onUi = false;
    Ref<UiWidget> ownerRef = p.owner;
    p.owner = nullptr;
    p.list = nullptr;
    UiWidget* hit = hitNodes(x, y);
    p.overUi = hit != nullptr;
    // Built before the erase below, since p refers to the entry that goes; the owner was copied
    // out for the same reason.
    const UiPointerEvent e = eventFor(p, id, ownerRef.get());
    if (id != 0) pointers_.erase(id);  // a lifted finger is gone; the mouse stays where it is

    UiWidget* owner = ownerRef.get();
    if (!owner) return;
    if (!owner->live()) {
        owner->pointerCancel();
        return;
    }
    // Only a release over the same control counts: a panel that opened over
    // it in the meantime, or a finger slid off, cancels the click.
    const bool inside = hit && pressTarget(hit) == owner;
    owner->pointerUp(e, inside);
}

void UiSystem::Impl::injectScroll(float x, float y, float notches) {
    layoutIfStale();
    UiWidget* hit = hitNodes(x, y);
    if (!hit) return;
    // The innermost live list around the hit takes the whole scroll; one that is not live is
    // passed over for a list further out.
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        if (auto* l = t->gameObject().getComponent<ScrollList>(); l && l->live()) {
            l->scrollBy(notches * l->wheelStep);
            return;
        }
}

bool UiSystem::Impl::pointerOverUi() const {
    for (auto& [id, p] : pointers_)
        if (p.overUi || (p.down && p.onUi)) return true;
    return false;
}

// Tests against the nodes of the last layout without asking for a new one. A pointer whose owner
// is cancelled here stays down and captured until its release, but its drags reach no widget.
void UiSystem::Impl::refreshPointers() {
    for (auto& [id, p] : pointers_) {
        if (UiWidget* w = p.owner.get(); w && !w->live()) {
            w->pointerCancel();
            p.owner = nullptr;
        }
        // A panel may have opened or closed under a resting mouse.
        p.overUi = hitNodes(p.x, p.y) != nullptr;
    }
}

}  // namespace curbside
