#include "content/links/PauseRequests.h"

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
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
    // Only where the pause button could be pressed (in play, not on a panel
    // or after the level is over); but the player chose nothing, so no advert.
    GameObject* o = Engine::current().find("PauseButton");
    Button* b = o ? o->getComponent<Button>() : nullptr;
    G_manager* gm = G_manager::Instance();
    if (!b || !b->enabled() || !b->interactable || !gm) return;
    gm->PauseWithoutAd();
    Log::info("window left: level paused");
}

}  // namespace curbside::content
