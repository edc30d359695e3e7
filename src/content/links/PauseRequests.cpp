#include "content/links/PauseRequests.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace curbside::content {

void PauseRequests::update() {
    if (!Input::getButtonDown("Pause")) return;
    UiSystem* ui = Engine::current().system<UiSystem>();
    // Only one of the two is on screen (and interactable) at a time.
    if (ui && !ui->clickByName("PauseButton")) ui->clickByName("ResumeButton");
}

void PauseRequests::onApplicationFocus(bool focused) {
    if (focused) return;
    UiSystem* ui = Engine::current().system<UiSystem>();
    if (ui && ui->clickByName("PauseButton")) Log::info("window left: level paused");
}

} // namespace curbside::content
