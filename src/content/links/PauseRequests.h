#pragma once
// What else pauses a level besides its on-screen button: the pause key (P,
// a gamepad's Start), which presses the level's own buttons (on the pause
// panel it resumes), so the pause rules (sound, advert, time scale) apply as
// for a tap; and the window losing focus or being minimised, which the
// browser's hidden page reaches through the same Engine::notifyFocus(false).
// That one is not the player's choice: it pauses without asking for an
// advert (G_manager::PauseWithoutAd), and the player comes back to the pause
// panel. Nothing happens where the pause button is not on screen (panels,
// level over).
#include "platform/core/Engine.h"

namespace curbside::content {

class PauseRequests : public Behaviour {
public:
    void update() override;
    void onApplicationFocus(bool focused) override;
};

}  // namespace curbside::content
