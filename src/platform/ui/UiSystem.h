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
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/host/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/UiWidget.h"

union SDL_Event;

namespace curbside {

class EventPump;
class RenderSystem;
class Canvas;
class UiRect;
class UiWidget;
class UiSelectable;
class ScrollList;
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

    bool headless() const { return headless_; }

    void beginFrame() override;
    void lateFrame() override;
    void sceneLoaded(int index) override;

    // --- layout ----------------------------------------------------------
    /// Lays out every canvas if anything changed since the last layout, and
    /// tells behaviours whose rectangle changed size.
    void updateLayout();
    /// Layouts done so far (a frame where nothing changed does none), whole or in part.
    int64_t layoutCount() const { return layoutCount_; }
    /// Whole layouts: when only transforms of laid-out objects moved, just their part is redone.
    int64_t fullLayoutCount() const { return fullLayouts_; }
    /// Whether the kept layout is what a fresh one would give (or is known to be
    /// stale, so it is redone before any use); for tests of the change
    /// tracking, it lays out again to find out.
    bool layoutUpToDate();
    /// Pixels per canvas unit of a default canvas on the current screen.
    float scaleFactor() const;
    /// The window's painter; null headless.
    ImGuiPainter* painter() { return painter_.get(); }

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
    void setKeyboardNavigation(bool on) { keyboardNavigation_ = on; }
    /// The next key (its scancode) or gamepad button pressed goes to `taken` (with `pad` true for a
    /// button) instead of moving the focus: a remap screen listening for the one to bind. One at a time;
    /// a new call replaces the one waiting, and an empty function stops listening.
    void captureNextPress(std::function<void(bool pad, int code)> taken) { capture_ = std::move(taken); }
    bool capturing() const { return bool(capture_); }
    bool keyboardNavigation() const { return keyboardNavigation_; }

    // --- scripted use ------------------------------------------------------
    /// Clicks the active, interactable button whose object is named `name`;
    /// false when there is none.
    bool clickByName(std::string_view name);
    /// Every button of the loaded scenes, one entry per bound handler.
    std::vector<UiControlInfo> listControls() const;

    /// Handles one platform event (the pump calls this).
    void handleEvent(const SDL_Event& e);

private:
    struct Node;
    struct Pointer {
        bool down = false;
        float x = 0, y = 0, pressX = 0, pressY = 0;
        Ref<UiWidget> owner;
        Ref<ScrollList> list;  // the list a press inside it may turn into a scroll
        bool onUi = false;     // went down on a widget: the game must not use it
        bool overUi = false;   // over a widget at its last position
    };

    struct Affine;
    void layoutAll();
    bool layoutStale() const;
    /// A rectangle's or canvas's fields differ from what the last layout used.
    bool fieldsChanged() const;
    bool layoutIfStale();
    bool relayoutMoved();
    void visit(GameObject* obj, const UiBox& parentLocal, const Affine& m, const UiPixelRect& clip, float canvasScale,
               bool visible, bool isRoot, ScrollList* parentList);
    UiWidget* hitNodes(float x, float y) const;
    UiWidget* pressTarget(UiWidget* hit) const;
    const Node* nodeOf(const GameObject* obj) const;
    UiPointerEvent eventFor(const Pointer& p, int id, UiWidget* w) const;
    void press(int id, float x, float y);
    void drag(int id, float x, float y);
    void release(int id, float x, float y);
    void refreshFocusFlags();
    void drawOverlay();
    std::vector<std::pair<UiSelectable*, UiPixelRect>> navigableControls() const;
    bool reachable(const UiSelectable* s, const UiPixelRect& seen) const;
    UiSelectable* startingControl(const std::vector<std::pair<UiSelectable*, UiPixelRect>>& controls) const;
    UiSelectable* nearestControl(const std::vector<std::pair<UiSelectable*, UiPixelRect>>& controls,
                                 const UiPixelRect& near) const;
    void stickMoved(int axis, float value);
    const InputBindings& bindings() const;  // the input system's, or the defaults without one

    Engine& engine_;
    bool headless_;
    EventPump* events_ = nullptr;
    RenderSystem* renderer_ = nullptr;
    // The pump and the renderer may be torn down before or after this system;
    // their callbacks check this token instead of this system unhooking itself.
    std::shared_ptr<UiSystem*> alive_;
    std::unique_ptr<ImGuiPainter> painter_;  // null headless

    std::vector<Node> nodes_;  // draw order, rebuilt by each layout
    std::map<int, Pointer> pointers_;
    std::map<int64_t, int> fingerIds_;
    Ref<UiSelectable> focus_;
    UiPixelRect focusRect_;  // where the focused control was last seen
    bool showFocus_ = false;
    bool keyboardNavigation_ = true;
    std::function<void(bool pad, int code)> capture_;
    // Left stick as a d-pad: one step per push past the threshold.
    bool stickPushed_[2] = {false, false};
    int screenW_ = 0, screenH_ = 0;
    Screen::Insets safeArea_;   // what the last layout kept clear
    uint64_t layoutStamp_ = 0;  // GameObject::layoutStamp() as of the last layout
    int64_t layoutCount_ = 0;
    int64_t fullLayouts_ = 0;
    int32_t partialCursor_ = -1;
    bool notifyPending_ =
        false;  // laid out since rectangles' sizes were last compared     // while redoing moved parts: the next node to overwrite
    std::vector<UiWidget*> widgets_;  // the nodes' widgets, so that drawing and hits need no type tests
    std::vector<UiRect*> laidOut_;    // scratch of the last layout
};

}  // namespace curbside
