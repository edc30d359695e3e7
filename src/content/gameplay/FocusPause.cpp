/*
 * Losing focus presses the button named PauseButton; regaining focus does nothing, so the player
 * resumes the level by hand.
 */
#include "content/gameplay/FocusPause.h"

#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"

namespace curbside::content {

void FocusPause::onApplicationFocus(bool focused) {
    if (focused) return;
    UiSystem* ui = Engine::current().system<UiSystem>();
    if (ui && ui->clickByName("PauseButton")) Log::info("window left: level paused");
}

} // namespace curbside::content
