#include "content/links/PausePanelGuard.h"

#include "platform/core/GameObject.h"

namespace curbside::content {

void PausePanelGuard::lateUpdate() {
    GameObject* pause = pausePanel.get();
    if (!pause) return;
    if (pause->activeSelf()) {
        for (const Ref<GameObject>& o : others)
            if (GameObject* g = o.get(); g && g->activeSelf()) {
                g->setActive(false);
                setAside_.push_back(o);
            }
        return;
    }
    // Resumed (or left for another panel): what stepped aside comes back,
    // unless the level has moved on and shown a panel of its own meanwhile.
    bool another = false;
    for (const Ref<GameObject>& o : others)
        if (GameObject* g = o.get(); g && g->activeSelf()) another = true;
    for (const Ref<GameObject>& o : setAside_)
        if (GameObject* g = o.get(); g && !another) g->setActive(true);
    setAside_.clear();
}

}  // namespace curbside::content
