// Platform events to the UI: mouse and fingers to pointers (in drawable
// pixels), the wheel to scrolling lists, menu keys and pad buttons (as
// remapped) to focus moves, and the one press a remap screen waits for.
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/host/Screen.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystemImpl.h"

namespace curbside {

namespace {

// Window coordinates to drawable pixels (they differ on high-density screens).
void toPixels(Uint32 windowId, float& x, float& y) {
    // An 800x600 window over a 1600x1200 drawable turns (100, 50) into (200, 100). A window that
    // is gone or has no size leaves the coordinates as they came.
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0 && Screen::width() > 0) {
        x *= float(Screen::width()) / ww;
        y *= float(Screen::height()) / wh;
    }
}

}  // namespace

void UiSystem::handleEvent(const SDL_Event& e) { impl_->handleEvent(e); }
void UiSystem::captureNextPress(std::function<void(bool pad, int code)> taken) { impl_->capture_ = std::move(taken); }
bool UiSystem::capturing() const { return bool(impl_->capture_); }

void UiSystem::Impl::handleEvent(const SDL_Event& e) {
    // A waiting capture comes first, so the press being bound does not also move the focus or
    // submit a control.
    if (takeCapturedPress(e)) return;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: mouseEvent(e); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: fingerEvent(e); break;
    case SDL_KEYDOWN: menuKey(e); break;
    case SDL_CONTROLLERBUTTONDOWN: menuButton(e); break;
    case SDL_CONTROLLERAXISMOTION:
        // stickMoved does not check this itself, unlike menuKey and menuButton, so the stick is
        // stopped here.
        if (!keyboardNavigation_) break;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            stickMoved(e.caxis.axis, e.caxis.value / 32767.0f);
        break;
    default: break;
    }
}

bool UiSystem::Impl::takeCapturedPress(const SDL_Event& e) {
    // Key repeats do not count, so a key already held when the wait began is not taken as the
    // answer. Mouse and finger events pass through and keep working meanwhile.
    const bool key = e.type == SDL_KEYDOWN && !e.key.repeat, button = e.type == SDL_CONTROLLERBUTTONDOWN;
    if (!capture_ || !(key || button)) return false;
    // The handler is moved out and the slot emptied before the call, so a handler that asks for
    // another press does not have its request wiped.
    auto taken = std::move(capture_);
    capture_ = nullptr;
    const int code = button ? int(e.cbutton.button) : int(e.key.keysym.scancode);
    if (InputSystem* input = engine_.system<InputSystem>()) input->swallowNextPress(button, code);
    taken(button, code);
    return true;
}

void UiSystem::Impl::mouseEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL can also report touches as mouse events under this id; fingerEvent handles the
        // touches, so taking them here would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        float x = float(e.button.x), y = float(e.button.y);
        toPixels(e.button.windowID, x, y);
        injectPointer(x, y, e.type == SDL_MOUSEBUTTONDOWN, 0);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        float x = float(e.motion.x), y = float(e.motion.y);
        toPixels(e.motion.windowID, x, y);
        // Motion carries on the stored button state of pointer 0: a drag stays down, and a mouse
        // not seen before counts as up.
        auto it = pointers_.find(0);
        injectPointer(x, y, it != pointers_.end() && it->second.down, 0);
        break;
    }
    case SDL_MOUSEWHEEL: {
        auto it = pointers_.find(0);
        if (it == pointers_.end()) break;
        float notches = float(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Wheel up shows the start of a list.
        injectScroll(it->second.x, it->second.y, -notches - float(e.wheel.x));
        break;
    }
    default: break;
    }
}

void UiSystem::Impl::fingerEvent(const SDL_Event& e) {
    int id = 0;
    auto f = fingerIds_.find(int64_t(e.tfinger.fingerId));
    if (f != fingerIds_.end()) {
        id = f->second;
    } else {
        // A finger whose press was not seen has no number, so its moves and release are dropped.
        if (e.type != SDL_FINGERDOWN) return;
        // The lowest free number, so ids stay small however many taps there were.
        id = 1;
        // Rescans after each step, as the map is not ordered by these numbers: with 1 and 3 in
        // use, 1 is taken and 2 is free, so the new finger gets 2. Number 0 stays the mouse's.
        for (bool taken = true; taken;) {
            taken = false;
            for (auto& [fid, used] : fingerIds_)
                if (used == id) taken = true;
            if (taken) ++id;
        }
        fingerIds_[int64_t(e.tfinger.fingerId)] = id;
    }
    const float x = e.tfinger.x * Screen::width(), y = e.tfinger.y * Screen::height();
    injectPointer(x, y, e.type != SDL_FINGERUP, id);
    // Freed only after the release has gone out under this number; a later finger may then reuse
    // it.
    if (e.type == SDL_FINGERUP) fingerIds_.erase(int64_t(e.tfinger.fingerId));
}

void UiSystem::Impl::menuKey(const SDL_Event& e) {
    if (!keyboardNavigation_) return;
    // By position on the keyboard, as the driving keys are, and as remapped.
    const InputBindings& b = bindings();
    const int sc = static_cast<int>(e.key.keysym.scancode);
    // The first match wins when a key is bound to several actions. Held direction keys keep moving
    // with key repeat, while select ignores repeats so that one press submits once.
    if (b.keyDoes("MenuUp", sc)) navigate(UiNavDirection::Up);
    else if (b.keyDoes("MenuDown", sc)) navigate(UiNavDirection::Down);
    else if (b.keyDoes("MenuLeft", sc)) navigate(UiNavDirection::Left);
    else if (b.keyDoes("MenuRight", sc)) navigate(UiNavDirection::Right);
    else if (b.keyDoes("MenuSelect", sc) && !e.key.repeat) submit();
}

void UiSystem::Impl::menuButton(const SDL_Event& e) {
    if (!keyboardNavigation_) return;
    const InputBindings& b = bindings();
    const int button = e.cbutton.button;
    if (b.padDoes("MenuUp", button)) navigate(UiNavDirection::Up);
    else if (b.padDoes("MenuDown", button)) navigate(UiNavDirection::Down);
    else if (b.padDoes("MenuLeft", button)) navigate(UiNavDirection::Left);
    else if (b.padDoes("MenuRight", button)) navigate(UiNavDirection::Right);
    else if (b.padDoes("MenuSelect", button)) submit();
}

}  // namespace curbside
