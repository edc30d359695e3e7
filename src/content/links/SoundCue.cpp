/*
 * Calls the chosen effect on enabling; without a player or effect, nothing happens.
 */
#include "content/links/SoundCue.h"

#include "game/audio/PlaySound.h"

namespace curbside::content {

void SoundCue::onEnable() {
    if (PlaySound* p = PlaySound::Instance(); p && effect) (p->*effect)();
}

}  // namespace curbside::content
