#pragma once
// What else pauses a level besides its on-screen button: the window losing
// focus or being minimised (the player comes back to the pause panel), and
// the pause key (P, a gamepad's Start), which on the pause panel resumes.
// Each presses the level's own buttons, so its pause rules (sound, advert,
// time scale) apply as for a tap; nothing happens where those buttons are
// not on screen (panels, level over).
#include "platform/core/Engine.h"

namespace curbside::content {

class PauseRequests : public Behaviour {
public:
    void update() override;
    void onApplicationFocus(bool focused) override;
};

} // namespace curbside::content
