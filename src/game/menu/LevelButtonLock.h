#pragma once
// Keeps a level button unusable while its lock cover is showing. The cover
// already stops taps; this also stops the keyboard, the gamepad and scripted
// clicks from choosing a locked level through the cover.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Button;

class LevelButtonLock : public Behaviour {
public:
    Ref<GameObject> cover;  ///< the lock cover over this button
    Ref<Button> button;     ///< the level button it guards

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    void lateUpdate() override { refresh(); }
    void refresh();
};

}  // namespace curbside
