/*
 * Samples the main menu's state in update, then in lateUpdate turns a back press into a click on
 * the first listed button that accepts it. The loop stops there, so one press closes at most one
 * screen.
 */
#include "content/links/MenuBackKey.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace curbside::content {

void MenuBackKey::update() { mainWasUp_ = mainMenu && mainMenu->activeInHierarchy(); }

void MenuBackKey::lateUpdate() {
    if (Input::backPressed() && !mainWasUp_)
        if (UiSystem* ui = Engine::current().system<UiSystem>())
            // Topmost first; a button answers only while its screen is up.
            for (const char* name : {"QuitNoButton", "ConfirmCancelButton", "ControlsBackButton", "SettingsBackButton",
                                     "LevelBackButton", "YardBackButton", "GarageBackButton"})
                if (ui->clickByName(name)) break;
}

}  // namespace curbside::content
