#pragma once
// A control the player can use: it may be switched off (`interactable`) and
// can take the keyboard/gamepad focus.
#include "platform/ui/UiWidget.h"

namespace curbside {

class UiSelectable : public UiWidget {
public:
    /// False: drawn greyed out and ignores pointer, keys and scripted clicks.
    bool interactable = true;
    /// False: arrow keys and the d-pad skip it (on-screen pedals, for instance).
    bool navigable = true;
    /// Where keyboard/gamepad focus starts when this control's panel comes up
    /// (the safe or the expected answer); without one, the top-left control.
    bool defaultFocus = false;

    /// Interactable and live.
    bool usable() const { return interactable && live(); }
    /// Has the keyboard/gamepad focus (and the focus ring is showing).
    bool focused() const { return focused_; }

    /// Enter / gamepad A on the focused control.
    virtual void submit() {}
    /// An arrow key while focused; true when the control used it (a slider
    /// moves its value) so the focus stays put.
    virtual bool navigate(UiNavDirection dir) { return false; }

    bool blocksPointer() const override { return true; }
    bool wantsPress() const override { return true; }

protected:
    void drawFocusRing(UiPainter& painter, const UiPixelRect& rect, float radius) const;

private:
    friend class UiSystem;
    bool focused_ = false;
};

}  // namespace curbside
