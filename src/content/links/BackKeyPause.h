#pragma once
// The back key (Escape, a gamepad's B or Back) pauses a level and, on the
// pause panel, resumes it: what a player reaches for first on a desktop. On
// a level's end panels it leaves for the menu, on the rating prompt it says
// "not now".
// It presses the same on-screen buttons a tap would, so the level's own
// pause and resume rules (sound, advert, time scale) apply unchanged.
#include "platform/core/Engine.h"

namespace curbside::content {

class BackKeyPause : public Behaviour {
public:
    void update() override;
};

}  // namespace curbside::content
