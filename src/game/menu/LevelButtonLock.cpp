/*
 * Recomputes the button's interactable flag from the cover alone; a missing cover leaves it
 * usable.
 */
#include "game/menu/LevelButtonLock.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace curbside {

void LevelButtonLock::refresh() {
    if (Button* b = button.get()) b->interactable = !(cover && cover->activeSelf());
}

}  // namespace curbside
