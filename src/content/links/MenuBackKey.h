#pragma once
// The back key (Escape, a gamepad's B or Back) in the menu closes whatever
// is on top, as its own back or cancel button would: the exit dialog, the
// controls page, the settings, the level selection, the test-drive yard,
// the garage. On the main
// menu itself the menu opens its exit dialog (Menumanager). It presses the
// screens' own buttons, so their clicks and bookkeeping run unchanged.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class GameObject;
}  // namespace curbside

namespace curbside::content {

class MenuBackKey : public Behaviour {
public:
    Ref<GameObject> mainMenu;

    void update() override;
    void lateUpdate() override;

private:
    // Whether the main menu was up before the menu's own behaviour ran this
    // frame (this one ticks first): then the press was the menu's, and
    // nothing here may answer it as well.
    bool mainWasUp_ = true;
};

}  // namespace curbside::content
