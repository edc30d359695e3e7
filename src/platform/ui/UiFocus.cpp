// The keyboard and gamepad focus: which control a press that way moves it
// to (only controls a tap could reach), the stick as a d-pad, and where the
// focus goes when its control disappears or a panel opens over it.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSystemImpl.h"

namespace curbside {

void UiSystem::navigate(UiNavDirection dir) { impl_->navigate(dir); }
void UiSystem::submit() { impl_->submit(); }
UiSelectable* UiSystem::focused() const { return impl_->focus_.get(); }
void UiSystem::setFocus(UiSelectable* s) { impl_->setFocus(s); }
void UiSystem::setKeyboardNavigation(bool on) { impl_->keyboardNavigation_ = on; }
bool UiSystem::keyboardNavigation() const { return impl_->keyboardNavigation_; }

void UiSystem::Impl::setFocus(UiSelectable* s) {
    if (UiSelectable* old = focus_.get()) old->focused_ = false;
    focus_ = s;
    if (s)
        if (const Node* n = nodeOf(&s->gameObject())) focusRect_ = n->px.intersect(n->clip);
    refreshFocusFlags();
}

void UiSystem::Impl::refreshFocusFlags() {
    if (UiSelectable* f = focus_.get()) f->focused_ = showFocus_;
}

std::vector<std::pair<UiSelectable*, UiPixelRect>> UiSystem::Impl::navigableControls() const {
    std::vector<std::pair<UiSelectable*, UiPixelRect>> out;
    for (const Node& n : nodes_) {
        const UiPixelRect seen = n.px.intersect(n.clip);
        if (seen.w <= 0 || seen.h <= 0) continue;
        for (uint32_t k = 0; k < n.widgetCount; ++k)
            if (auto* s = dynamic_cast<UiSelectable*>(widgets_[n.firstWidget + k]);
                s && s->navigable && s->usable() && reachable(s, seen))
                out.emplace_back(s, seen);
    }
    return out;
}

bool UiSystem::Impl::reachable(const UiSelectable* s, const UiPixelRect& seen) const {
    // What a tap on the middle of its visible part would hit: itself or one of
    // its own parts, not a panel's backdrop drawn over it.
    const UiWidget* hit = hitNodes(seen.centerX(), seen.centerY());
    if (!hit) return false;
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        if (&t->gameObject() == &s->gameObject()) return true;
    return false;
}

UiSelectable* UiSystem::Impl::nearestControl(const std::vector<std::pair<UiSelectable*, UiPixelRect>>& controls,
                                             const UiPixelRect& near) const {
    UiSelectable* best = nullptr;
    float bestD = 0;
    for (auto& [s, r] : controls) {
        const float dx = r.centerX() - near.centerX(), dy = r.centerY() - near.centerY();
        const float d = dx * dx + dy * dy;
        if (!best || d < bestD) {
            best = s;
            bestD = d;
        }
    }
    return best;
}

UiSelectable* UiSystem::Impl::startingControl(
    const std::vector<std::pair<UiSelectable*, UiPixelRect>>& controls) const {
    if (controls.empty()) return nullptr;
    for (auto& [s, r] : controls)
        if (s->defaultFocus) return s;
    auto first = std::min_element(controls.begin(), controls.end(), [](auto& a, auto& b) {
        if (std::fabs(a.second.y - b.second.y) > 1) return a.second.y < b.second.y;
        return a.second.x < b.second.x;
    });
    return first->first;
}

void UiSystem::Impl::navigate(UiNavDirection dir) {
    layoutIfStale();
    const bool wasShown = showFocus_;
    showFocus_ = true;
    UiSelectable* cur = focus_.get();
    if (cur && !cur->usable()) cur = nullptr;
    // The first key press only shows where the focus is.
    if (cur && wasShown && cur->navigate(dir)) return refreshFocusFlags();
    auto controls = navigableControls();
    if (controls.empty()) return setFocus(nullptr);
    const UiPixelRect* from = nullptr;
    for (auto& [s, r] : controls)
        if (s == cur) from = &r;
    if (!from) return setFocus(startingControl(controls));  // nothing focused yet
    if (!wasShown) return refreshFocusFlags();
    const UiPixelRect a = *from;
    UiSelectable* best = nullptr;
    float bestScore = 0;
    for (auto& [s, r] : controls) {
        if (s == cur) continue;
        // ahead: centre to centre that way; gaps: edge to edge, 0 where they overlap.
        float ahead = 0, gapAlong = 0, gapAcross = 0;
        const float gapX = std::max({0.0f, r.x - (a.x + a.w), a.x - (r.x + r.w)});
        const float gapY = std::max({0.0f, r.y - (a.y + a.h), a.y - (r.y + r.h)});
        switch (dir) {
        case UiNavDirection::Up:
            ahead = a.centerY() - r.centerY();
            gapAlong = gapY;
            gapAcross = gapX;
            break;
        case UiNavDirection::Down:
            ahead = r.centerY() - a.centerY();
            gapAlong = gapY;
            gapAcross = gapX;
            break;
        case UiNavDirection::Left:
            ahead = a.centerX() - r.centerX();
            gapAlong = gapX;
            gapAcross = gapY;
            break;
        case UiNavDirection::Right:
            ahead = r.centerX() - a.centerX();
            gapAlong = gapX;
            gapAcross = gapY;
            break;
        }
        if (ahead <= 1) continue;
        // Nearest edge first, sideways distance counting double; anything
        // more sideways than ahead (outside a 45-degree cone from the edges)
        // only when nothing lies inside it, so Right on "<" finds ">" across
        // the screen rather than a button just above, and Up from a small
        // button finds the wide one over it.
        const bool inCone = gapAcross <= gapAlong;
        const float score = gapAlong + 2 * gapAcross + 0.01f * ahead + (inCone ? 0 : 1e6f);
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (best) setFocus(best);
    else refreshFocusFlags();
}

void UiSystem::Impl::keepFocusInReach() {
    if (UiSelectable* f = focus_.get()) {
        const Node* n = nodeOf(&f->gameObject());
        if (!f->usable() || !n || !reachable(f, n->px.intersect(n->clip))) {
            // A panel opened over it or it went away: the panel's default
            // control where one is in reach, else the nearest (after a bought
            // car's BUY button goes, the button beside it).
            auto controls = navigableControls();
            UiSelectable* next = nullptr;
            for (auto& [s, r] : controls)
                if (s->defaultFocus) next = s;
            setFocus(next ? next : nearestControl(controls, focusRect_));
        } else {
            focusRect_ = n->px.intersect(n->clip);
        }
    }
}

const InputBindings& UiSystem::Impl::bindings() const {
    static const InputBindings defaults;
    const InputSystem* input = engine_.system<InputSystem>();
    return input ? input->bindings() : defaults;
}

void UiSystem::Impl::stickMoved(int axis, float value) {
    // Past half-way counts as a push; it must come back near the centre
    // before it pushes again, so a held stick does not race down a list.
    constexpr float kPush = 0.5f, kRelease = 0.25f;
    bool& pushed = stickPushed_[axis == SDL_CONTROLLER_AXIS_LEFTY ? 1 : 0];
    if (pushed) {
        if (std::fabs(value) < kRelease) pushed = false;
        return;
    }
    if (std::fabs(value) < kPush) return;
    pushed = true;
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) navigate(value > 0 ? UiNavDirection::Down : UiNavDirection::Up);
    else navigate(value > 0 ? UiNavDirection::Right : UiNavDirection::Left);
}

void UiSystem::Impl::submit() {
    UiSelectable* f = focus_.get();
    if (f && showFocus_ && f->usable()) f->submit();
}

}  // namespace curbside
