#pragma once
// A scrolling list. This object is the viewport: it clips its children and
// takes drags and the mouse wheel. `content` (a child UiRect holding the
// items) slides inside it; its position follows `scrollbar`'s value, where
// 0 shows the start of the content (left, or top when vertical) and 1 its end.
// A drag that starts on a button in the list scrolls instead of clicking once
// it has moved a little.
#include "platform/core/Handle.h"
#include "platform/ui/UiWidget.h"

namespace curbside {

class UiRect;
class Scrollbar;

class ScrollList : public UiWidget {
public:
    Ref<UiRect> content;
    Ref<Scrollbar> scrollbar;  ///< optional; without one the list keeps its own value
    bool vertical = false;
    float wheelStep = 120;  ///< canvas units per mouse-wheel notch

    /// 0..1, the scroll bar's value when there is one.
    float value() const;
    void setValue(float v);
    /// How far the content is longer than the viewport (canvas units, >= 0),
    /// as of the last layout.
    float overflow() const { return overflow_; }

    /// Scrolls by `units` canvas units (positive: toward the end).
    void scrollBy(float units);

    ScrollList* asScrollList() override { return this; }
    bool blocksPointer() const override { return true; }
    bool wantsPress() const override { return true; }
    void pointerDown(const UiPointerEvent& e) override;
    void pointerDrag(const UiPointerEvent& e) override;

private:
    friend class UiSystem;
    float ownValue_ = 0;
    float overflow_ = 0;
    float viewLength_ = 0;
    float grabValue_ = 0;
};

}  // namespace curbside
