#pragma once
// Plays one of the sound player's named effects each time its object is
// switched on: the level's complete and failed sound objects, which the level
// run manager activates, are heard through the scene's sound player, and so
// under its effects switch and in the run's counts.
#include "platform/core/Component.h"

namespace curbside {
class PlaySound;
}  // namespace curbside

namespace curbside::content {

class SoundCue : public Behaviour {
public:
    void (PlaySound::*effect)() = nullptr;

    void onEnable() override;
};

}  // namespace curbside::content
