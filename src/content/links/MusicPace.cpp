/*
 * Eases the music's pitch towards a target chosen each frame from the level clock, and derives the
 * volume from the pitch, so both rise and fall together.
 */
#include "content/links/MusicPace.h"

#include <algorithm>

#include "game/level/G_manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

namespace curbside::content {

bool MusicPace::inLastBand() {
    const G_manager* gm = G_manager::Instance();
    if (!gm) return false;
    const LevelClock clock = gm->clock();
    return clock.running && !gm->islevel_failed && clock.secondsLeft > 0 && clock.secondsLeft <= clock.redAt;
}

void MusicPace::start() {
    if (AudioSource* m = music.get()) baseVolume_ = m->volume;
}

void MusicPace::update() {
    AudioSource* m = music.get();
    if (!m) return;
    const float target = inLastBand() ? hurriedPitch : 1.0f;
    // Real time: the pause panel's near-stopped clock must not hold the music mid-change.
    const float step = change * Time::unscaledDeltaTime();
    // The min and max stop at the target; from 1 to 1.12 at 0.1 a second takes 1.2 s.
    m->pitch = m->pitch < target ? std::min(target, m->pitch + step) : std::max(target, m->pitch - step);
    // At pitch 1.06 the share is 0.5, so the volume is 1.125 times the base.
    const float share = hurriedPitch > 1 ? (m->pitch - 1) / (hurriedPitch - 1) : 0.0f;
    m->volume = baseVolume_ * (1 + (louder - 1) * std::clamp(share, 0.0f, 1.0f));
}

}  // namespace curbside::content
