#include "content/links/BackKeyPause.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace curbside::content {

void BackKeyPause::update() {
    if (!Input::backPressed()) return;
    UiSystem* ui = Engine::current().system<UiSystem>();
    if (!ui) return;
    // The topmost panel's way back, as its own button would do it: the
    // rating prompt's "not now", resume on the pause panel, the menu from a
    // level's end panels; in play (the steering chooser included), pause.
    for (const char* name : {"RateNo", "ResumeButton", "FailMainMenuButton", "CompleteMainMenuButton", "PauseButton"})
        if (ui->clickByName(name)) return;
}

}  // namespace curbside::content
