#include "content/links/FinishGateLink.h"

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"

namespace curbside::content {

void FinishGateLink::update() {
    G_manager* m = gm.get();
    GameObject* g = gate.get();
    if (!m || !g || g->activeSelf() || !m->isDropOnce) return;
    g->setActive(true);
    setEnabled(false);  // once: the gate takes itself away after the finish
}

}  // namespace curbside::content
