#pragma once
// The UI system's private state, shared by the files that keep it:
//   UiSystem.cpp    set-up, the frame hooks, drawing the overlay, scripted clicks and listings
//   UiLayout.cpp    laying out the canvases (whole, or only the parts that moved) and telling sizes
//   UiPointers.cpp  hit-testing, and pointers pressing, dragging and releasing widgets
//   UiFocus.cpp     the keyboard and gamepad focus: which control is next that way
//   UiEvents.cpp    platform events to pointers and focus moves, and the press a remap screen waits for
// Only those files include this header; the rest of the tree knows UiSystem.h.
// Being nested in UiSystem, Impl shares the access the widgets' headers grant it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/host/Screen.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/UiWidget.h"

namespace curbside {

class UiRect;

struct UiSystem::Impl {
    struct Node {
        GameObject* obj = nullptr;
        UiPixelRect px;                             // the object's rectangle
        UiPixelRect clip;                           // what its clipping ancestors leave visible
        float scale = 1;                            // pixels per canvas unit, the object's own scale included
        uint32_t firstWidget = 0, widgetCount = 0;  // its widgets in widgets_, in component order
    };
    struct Pointer {
        bool down = false;
        float x = 0, y = 0, pressX = 0, pressY = 0;
        Ref<UiWidget> owner;
        Ref<ScrollList> list;  // the list a press inside it may turn into a scroll
        bool onUi = false;     // went down on a widget: the game must not use it
        bool overUi = false;   // over a widget at its last position
    };
    // Local canvas units to canvas units: v * s + t on each axis.
    struct Affine {
        float sx = 1, sy = 1, tx = 0, ty = 0;
        UiBox apply(const UiBox& b) const {
            float x0 = b.xMin * sx + tx, x1 = b.xMax * sx + tx;
            float y0 = b.yMin * sy + ty, y1 = b.yMax * sy + ty;
            return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        }
    };
    using Controls = std::vector<std::pair<UiSelectable*, UiPixelRect>>;

    Impl(Engine& engine, bool headless, EventPump* events, RenderSystem* renderer);
    ~Impl();

    // --- frame (UiSystem.cpp) ----------------------------------------------
    void beginFrame();
    void sceneLoaded();
    void drawOverlay();

    // --- layout (UiLayout.cpp) ---------------------------------------------
    void updateLayout();
    bool layoutUpToDate();
    float scaleFactor() const;
    void layoutAll();
    bool layoutStale() const;
    /// A rectangle's or canvas's fields differ from what the last layout used.
    bool fieldsChanged() const;
    bool layoutIfStale();
    bool relayoutMoved();
    void visit(GameObject* obj, const UiBox& parentLocal, const Affine& m, const UiPixelRect& clip, float canvasScale,
               bool visible, bool isRoot, ScrollList* parentList);
    /// Keeps what a redo of this rectangle's part alone needs.
    void keepContext(UiRect* rect, const UiBox& parentLocal, const Affine& m, const UiPixelRect& clip,
                     float canvasScale, bool visible, bool isRoot, ScrollList* parentList, bool partial);
    /// Slides a list's content box `local` inside the list's own box `parentLocal`.
    static void slideContent(ScrollList* parentList, const UiBox& parentLocal, UiBox& local);
    /// Puts the walk's node for `obj` in place (or drops its widgets when it is hidden).
    void keepNode(GameObject* obj, const UiPixelRect& px, const UiPixelRect& clip, float scale, size_t firstWidget,
                  uint32_t widgetCount, bool visible, bool partial);

    // --- pointers (UiPointers.cpp) -------------------------------------------
    void injectPointer(float x, float y, bool down, int pointerId);
    void injectScroll(float x, float y, float notches);
    bool pointerOverUi() const;
    /// Owners gone, and what each resting pointer is over now.
    void refreshPointers();
    UiWidget* hitNodes(float x, float y) const;
    UiWidget* pressTarget(UiWidget* hit) const;
    const Node* nodeOf(const GameObject* obj) const;
    UiPointerEvent eventFor(const Pointer& p, int id, UiWidget* w) const;
    void press(int id, float x, float y);
    void drag(int id, float x, float y);
    void release(int id, float x, float y);

    // --- focus (UiFocus.cpp) -------------------------------------------------
    void navigate(UiNavDirection dir);
    void submit();
    void setFocus(UiSelectable* s);
    /// Moves the focus on when its control went away or a panel opened over it.
    void keepFocusInReach();
    void refreshFocusFlags();
    Controls navigableControls() const;
    bool reachable(const UiSelectable* s, const UiPixelRect& seen) const;
    UiSelectable* startingControl(const Controls& controls) const;
    UiSelectable* nearestControl(const Controls& controls, const UiPixelRect& near) const;
    void stickMoved(int axis, float value);
    const InputBindings& bindings() const;  // the input system's, or the defaults without one

    // --- platform events (UiEvents.cpp) --------------------------------------
    void handleEvent(const SDL_Event& e);
    /// Hands a key or pad button press to a remap screen waiting for one; false when none waits.
    bool takeCapturedPress(const SDL_Event& e);
    void mouseEvent(const SDL_Event& e);
    void fingerEvent(const SDL_Event& e);
    void menuKey(const SDL_Event& e);
    void menuButton(const SDL_Event& e);

    Engine& engine_;
    bool headless_;
    EventPump* events_ = nullptr;
    RenderSystem* renderer_ = nullptr;
    // The pump and the renderer may be torn down before or after this system;
    // their callbacks check this token instead of this system unhooking itself.
    std::shared_ptr<Impl*> alive_;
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
    int32_t partialCursor_ = -1;      // while redoing moved parts: the next node to overwrite
    bool notifyPending_ = false;      // laid out since rectangles' sizes were last compared
    std::vector<UiWidget*> widgets_;  // the nodes' widgets, so that drawing and hits need no type tests
    std::vector<UiRect*> laidOut_;    // scratch of the last layout
};

}  // namespace curbside
