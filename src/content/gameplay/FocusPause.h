#pragma once
// A level pauses itself when the window loses focus or is minimised, by
// pressing its own pause button: the player comes back to the pause panel,
// with the level's pause rules (sound, advert, time scale) applied as for a
// tap. Nothing happens where that button is not on screen (steering choice
// already paused, panels, level over).
#include "platform/core/Engine.h"

namespace curbside::content {

class FocusPause : public Behaviour {
public:
    void onApplicationFocus(bool focused) override;
};

} // namespace curbside::content
