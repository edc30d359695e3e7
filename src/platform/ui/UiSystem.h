#pragma once
// The user-interface service: lays out every canvas, routes pointers, touch,
// keys and gamepad to the widgets, and draws them over the 3D scene.
//
// Headless it still lays out (at Screen::width() x Screen::height()) and
// hit-tests, so scripted clicks and tests behave exactly like the window.
//
// Pointer events are handled as they arrive (from the event pump, or from
// injectPointer), against a fresh layout. A pointer that goes down on a
// widget belongs to it until it is released: game code must not use it,
// which it learns from wantsPointer() / pointerOverUi().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiTypes.h"

union SDL_Event;

namespace curbside {

class EventPump;
class RenderSystem;
class UiWidget;
class UiSelectable;
class ImGuiPainter;
class InputBindings;

/// One bound handler of a button, for listings.
struct UiControlInfo {
    std::string name;     ///< the button's object name
    std::string label;    ///< the handler's label; empty when nothing is bound
    bool active = false;  ///< object active in the hierarchy and button enabled
    bool interactable = false;
    UiPixelRect rect;  ///< where it is on screen, empty before the first layout
};

class UiSystem : public EngineSystem {
public:
    /// `events` (may be null) feeds pointer, touch, key and controller events;
    /// `renderer` (null or headless: nothing is drawn) draws the UI as an overlay.
    UiSystem(Engine& engine, bool headless, EventPump* events = nullptr, RenderSystem* renderer = nullptr);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    bool headless() const;

    void beginFrame() override;
    void lateFrame() override;
    void sceneLoaded(int index) override;

    // --- layout ----------------------------------------------------------
    /// Lays out every canvas if anything changed since the last layout, and
    /// tells behaviours whose rectangle changed size.
    void updateLayout();
    /// Layouts done so far (a frame where nothing changed does none), whole or in part.
    int64_t layoutCount() const;
    /// Whole layouts: when only transforms of laid-out objects moved, just their part is redone.
    int64_t fullLayoutCount() const;
    /// Whether the kept layout is what a fresh one would give (or is known to be
    /// stale, so it is redone before any use); for tests of the change
    /// tracking, it lays out again to find out.
    bool layoutUpToDate();
    /// Pixels per canvas unit of a default canvas on the current screen.
    float scaleFactor() const;
    /// The window's painter; null headless.
    ImGuiPainter* painter();

    // --- pointers ------------------------------------------------------------
    /// A pointer at pixel (x, y), down or up. Down after up presses, down after
    /// down drags, up after down releases, up after up just hovers.
    /// Pointer 0 is the mouse; touches use 1 and up.
    void injectPointer(float x, float y, bool down, int pointerId = 0);
    /// Mouse wheel over (x, y); positive scrolls toward the end of a list.
    void injectScroll(float x, float y, float notches);
    /// Some pointer (the mouse where it is, or a finger that is down) is over a widget that blocks pointers.
    bool pointerOverUi() const;
    /// Whether the point is over a widget that blocks pointers.
    bool pointerOverUi(float x, float y);
    /// The UI owns a pointer or has one over it: the game should ignore pointer input.
    bool wantsPointer() const;
    /// The UI owns this pointer (it went down on a widget and is still down).
    bool pointerCaptured(int pointerId) const;
    /// The topmost widget at (x, y) that blocks pointers, or null.
    UiWidget* hitTest(float x, float y);

    // --- keyboard and gamepad --------------------------------------------
    /// Moves the focus to the nearest usable control that way (or, if none has
    /// it, the default or top-left one). Only controls a tap could reach take
    /// the focus, so it stays inside the topmost modal panel.
    void navigate(UiNavDirection dir);
    /// Clicks the focused control.
    void submit();
    UiSelectable* focused() const;
    void setFocus(UiSelectable* s);
    /// Off while driving with the arrow keys, so they never wander over the HUD.
    void setKeyboardNavigation(bool on);
    /// The next key (its scancode) or gamepad button pressed goes to `taken` (with `pad` true for a
    /// button) instead of moving the focus: a remap screen listening for the one to bind. One at a time;
    /// a new call replaces the one waiting, and an empty function stops listening.
    void captureNextPress(std::function<void(bool pad, int code)> taken);
    bool capturing() const;
    bool keyboardNavigation() const;

    // --- scripted use ------------------------------------------------------
    /// Clicks the active, interactable button whose object is named `name`;
    /// false when there is none.
    bool clickByName(std::string_view name);
    /// Every button of the loaded scenes, one entry per bound handler.
    std::vector<UiControlInfo> listControls() const;

    /// Handles one platform event (the pump calls this).
    void handleEvent(const SDL_Event& e);

private:
    /// The state behind it (UiSystemImpl.h), for the UI's own files only.
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace curbside
