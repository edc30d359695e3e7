#include "content/links/BackClosesPanel.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace curbside::content {

void BackClosesPanel::update() {
    GameObject* p = panel.get();
    if (!p || !p->activeInHierarchy() || !Input::backPressed()) return;
    p->setActive(false);
    // Taken: the menu behind must not also open its exit dialog.
    if (InputSystem* in = Engine::current().system<InputSystem>()) in->consumeBack();
}

}  // namespace curbside::content
