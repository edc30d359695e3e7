#pragma once
// The back key closes a panel that lies over the main menu (the
// cross-promotion panel) before the menu's own back handling sees it. It must
// be created before the menu manager so that it reads the press first.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace curbside::content {

class BackClosesPanel : public Behaviour {
public:
    Ref<GameObject> panel;
    void update() override;
};

}  // namespace curbside::content
