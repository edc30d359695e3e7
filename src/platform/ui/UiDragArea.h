#pragma once
// An area that reports a pointer dragged across it while held: the base of
// an on-screen steering wheel or joystick. Positions are canvas units, y up,
// relative to the area's centre; angles are degrees, 0 straight up,
// clockwise positive (a wheel turned right is positive).
#include "platform/ui/UiWidget.h"

namespace curbside {

class UiDragArea : public UiWidget {
public:
    bool isHeld() const { return held_ && live(); }
    /// Pointer position now, relative to the area's centre.
    UiVec2 pointerPosition() const { return current_; }
    /// Movement since the press (all of these read zero once released).
    UiVec2 dragDelta() const { return current_ - start_; }
    /// Angle of the pointer around the centre now.
    float pointerAngle() const;
    /// Rotation of the pointer around the centre since the press, unwrapped
    /// (two full turns read 720), clockwise positive.
    float angleDelta() const { return angleDelta_; }
    /// Ids of the pointer holding the area (-1: none).
    int pointerId() const { return held_ ? pointerId_ : -1; }

    bool blocksPointer() const override { return true; }
    bool wantsPress() const override { return true; }
    void pointerDown(const UiPointerEvent& e) override;
    void pointerDrag(const UiPointerEvent& e) override;
    void pointerUp(const UiPointerEvent& e, bool inside) override;
    void pointerCancel() override;

private:
    UiVec2 toLocal(const UiPointerEvent& e) const;
    bool held_ = false;
    int pointerId_ = -1;
    UiVec2 start_, current_;
    float lastAngle_ = 0, angleDelta_ = 0;
};

}  // namespace curbside
