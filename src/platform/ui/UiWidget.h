#pragma once
// Base of everything the UI system draws or lets the pointer touch. A widget
// sits on an object under a Canvas; the object's UiRect gives its rectangle
// (an object without one fills its parent).
#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace curbside {

class UiPainter;

/// One pointer (the mouse or a finger) as a widget sees it, in screen pixels.
struct UiPointerEvent {
    int pointerId = 0;
    float x = 0, y = 0;            ///< where the pointer is now
    float pressX = 0, pressY = 0;  ///< where it went down
    UiPixelRect rect;              ///< the widget's rectangle
    float scale = 1;               ///< pixels per canvas unit
};

class ScrollList;

class UiWidget : public Component {
public:
    // The UI keeps each laid-out object's widgets in a list of its own; a widget
    // that comes or goes makes it lay out again before that list is used.
    UiWidget();
    ~UiWidget() override;

    /// Drawn each frame in hierarchy order, parents before children.
    virtual void draw(UiPainter& painter, const UiPixelRect& rect) const {}
    /// Whether a pointer over this widget stops here (and never reaches the game).
    virtual bool blocksPointer() const { return false; }
    /// Whether this widget takes a pointer that goes down on it. Taking it
    /// means it receives the drags and the release.
    virtual bool wantsPress() const { return false; }

    // Pointer hooks, called by the UI system for the pointer a widget took.
    virtual void pointerDown(const UiPointerEvent& e) {}
    virtual void pointerDrag(const UiPointerEvent& e) {}
    /// `inside`: released over this widget's rectangle.
    virtual void pointerUp(const UiPointerEvent& e, bool inside) {}
    /// The press was taken away (a scrolling list started dragging, the object went away).
    virtual void pointerCancel() {}

    /// Visible and touchable: enabled and on an object active in the hierarchy.
    bool live() const;

    /// This widget as a scrolling list, else null: the layout asks it of every
    /// widget it visits, so without a type test.
    virtual ScrollList* asScrollList() { return nullptr; }
};

}  // namespace curbside
