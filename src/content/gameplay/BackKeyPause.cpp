#include "content/gameplay/BackKeyPause.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace curbside::content {

void BackKeyPause::update() {
    if (!Input::backPressed()) return;
    UiSystem* ui = Engine::current().system<UiSystem>();
    if (!ui) return;
    // Only one of the two is on screen (and interactable) at a time.
    if (!ui->clickByName("PauseButton")) ui->clickByName("ResumeButton");
}

} // namespace curbside::content
