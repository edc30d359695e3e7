/*
 * Runs a scene's continuous sources and one-shot effects, all governed by the two class-wide flags
 * in MyAudioSettings. After a short delay, startDelay() applies the flags to the source lists and
 * then sets the listener's volume. The named effects all pass through playHere(), which also
 * counts them. Changing a flag does not touch sources already running: BgMusicCheck() or
 * PlaneSoundCheck() has to be called for that.
 */
#include "game/audio/PlaySound.h"

#include <algorithm>

#include "game/audio/MyAudioSettings.h"
#include "game/progress/PrefKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/host/RunReport.h"
#include "platform/prefs/Prefs.h"

namespace curbside {

namespace {

void playAll(const std::vector<Ref<AudioSource>>& sources) {
    for (const auto& s : sources)
        if (AudioSource* src = s.get()) src->play();
}

// A source list may hold an entry whose object is gone; pausing skips it
// rather than fall over, the same as starting does.
void pauseAll(const std::vector<Ref<AudioSource>>& sources) {
    for (const auto& s : sources)
        if (AudioSource* src = s.get()) src->pause();
}

// One tally for the whole run, created on first use; it belongs to no single player, so it carries
// on from scene to scene until resetPlayed().
std::map<std::string, long long>& counts() {
    static std::map<std::string, long long> c;
    return c;
}

}  // namespace

const std::map<std::string, long long>& PlaySound::played() { return counts(); }
void PlaySound::resetPlayed() { counts().clear(); }

void PlaySound::awake() {
    instance = this;
    // Only the music flag: effects keep whatever the settings last loaded.
    if (Prefs::hasKey(PrefKeys::BackgroundSound))
        MyAudioSettings::background = Prefs::getInt(PrefKeys::BackgroundSound);
}

void PlaySound::start() { invoke(&PlaySound::startDelay, 0.3f, "startDelay"); }

void PlaySound::startDelay() {
    BgMusicCheck();
    PlaneSoundCheck();
    // Comes last, so that sources due to be paused are already paused when the output opens.
    AudioListener::volume = MyAudioSettings::listenerVolume();
}

void PlaySound::BgMusicCheck() {
    if (MyAudioSettings::background == 1) playAll(awakeAudioSources);
    else pauseAll(awakeAudioSources);
}

void PlaySound::PlaneSoundCheck() {
    if (MyAudioSettings::soundEffects == 1) playAll(PlaneAudioSources);
    else pauseAll(PlaneAudioSources);
}

// Leaves the music flag alone, so a later BgMusicCheck() starts the music again if the flag is
// still 1.
void PlaySound::PauseBgMusic() { pauseAll(awakeAudioSources); }

void PlaySound::UpdateValuesFromPrefs() {
    if (Prefs::hasKey(PrefKeys::BackgroundSound))
        MyAudioSettings::background = Prefs::getInt(PrefKeys::BackgroundSound);
    if (Prefs::hasKey(PrefKeys::SFX)) MyAudioSettings::soundEffects = Prefs::getInt(PrefKeys::SFX);
}

void PlaySound::PlayEffect(AudioSource* source, AudioClipPtr clip, float volume, bool loop) {
    if (MyAudioSettings::soundEffects != 1 || !source) return;
    // A looping request uses neither `clip` nor `volume`; the source plays as it is set up.
    if (loop) {
        source->play();
    } else if (clip) {
        source->playOneShot(std::move(clip), volume);
    } else if (source->clip) {
        source->playOneShot(source->clip, volume);
    }
}

void PlaySound::PlayOneShot(AudioSource* source, AudioClipPtr clip, float volume, bool loop) {
    PlayEffect(source, std::move(clip), volume, loop);
}

void PlaySound::PlayClipAtPoint(AudioClipPtr clip, Vec3 position, float volume) {
    // Unlike playHere(), this path adds nothing to the tally and does not attach the sound to the
    // player.
    if (MyAudioSettings::soundEffects != 1 || !clip) return;
    AudioSource::playClipAtPoint(std::move(clip), position, volume);
}

void PlaySound::playHere(const AudioClipPtr& clip, const char* effect, float volume) {
    // Leaves before the count, so a muted effect or one without a clip never appears in the
    // report.
    if (MyAudioSettings::soundEffects != 1 || !clip) return;
    // Heard at the sound player's own place, and carried along with it: the
    // scenes keep it at the listener, so an effect never drifts off as the camera moves.
    if (GameObject* o = AudioSource::playClipAtPoint(clip, transform().position(),
                                                     volume * static_cast<float>(MyAudioSettings::soundEffects)))
        o->transform().setParent(&transform());
    // A name not seen before starts at 0 and is raised before it is reported: the first click
    // writes 1, the second 2.
    RunReport::setField("audio", effect, ++counts()[effect]);
}

void PlaySound::PlayButtonSound() { playHere(buttonClickSound, "click"); }
void PlaySound::PlayCrashSound() { playHere(explosionSound, "crash"); }
// A volume of 1.7 plays at 1 and -0.2 at 0; even at 0 it is counted, under the same name as the
// full-volume crash.
void PlaySound::PlayCrashSound(float volume) { playHere(explosionSound, "crash", std::clamp(volume, 0.0f, 1.0f)); }
void PlaySound::PlaysplashSound() { playHere(splashSound, "splash"); }
void PlaySound::PlayCollectSound() { playHere(collectSound, "coin"); }
void PlaySound::PlayFuelGainSound() { playHere(Gain_fuel, "fuel"); }
void PlaySound::PlayBaloonGainSound() { playHere(Gain_baloon, "balloon"); }
void PlaySound::PlayFailedSound() { playHere(mission_failed, "failed"); }
void PlaySound::PlayCompleteSound() { playHere(mission_complete, "complete"); }

}  // namespace curbside
