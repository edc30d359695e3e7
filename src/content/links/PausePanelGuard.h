#pragma once
// The pause panel is never drawn over another panel: a panel that is up when
// the level is paused (the steering chooser, if the player pauses before
// choosing) steps aside for as long as the pause lasts and comes back on
// resume, so only one set of buttons and words is ever on screen.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class GameObject;
}  // namespace curbside

namespace curbside::content {

class PausePanelGuard : public Behaviour {
public:
    Ref<GameObject> pausePanel;
    std::vector<Ref<GameObject>> others;

    void lateUpdate() override;

private:
    std::vector<Ref<GameObject>> setAside_;
};

}  // namespace curbside::content
