#pragma once
// A scene's sound player: starts or pauses the scene's music and continuous
// effect sources by the MyAudioSettings flags, and plays one-shot effects
// only while effects are on. The scene's controls and events call it, through
// the scene's one sound player (Instance). Every effect it plays is counted
// for the run report's "audio" object.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class AudioSource;

class PlaySound : public Behaviour {
public:
    /// The sound player of the scene that holds one; the last one created wins.
    static inline Ref<PlaySound> instance;
    static PlaySound* Instance() { return instance.get(); }

    std::vector<Ref<AudioSource>> awakeAudioSources;  ///< background music, governed by `background`
    std::vector<Ref<AudioSource>> PlaneAudioSources;  ///< continuous effects, governed by `soundEffects`
    AudioClipPtr buttonClickSound;
    AudioClipPtr explosionSound;  ///< crash
    AudioClipPtr splashSound;
    AudioClipPtr collectSound;
    AudioClipPtr Gain_fuel;
    AudioClipPtr Gain_baloon;
    AudioClipPtr mission_complete;
    AudioClipPtr mission_failed;

    void awake() override;
    void start() override;
    /// Sets the sources going a moment after the scene starts, then unmutes.
    void startDelay();

    void BgMusicCheck();
    void PlaneSoundCheck();
    void PauseBgMusic();
    /// Reloads both flags from the store; absent keys leave them as they are.
    void UpdateValuesFromPrefs();

    /// Plays on `source` while effects are on: its own clip when looping,
    /// otherwise `clip` (or, without one, the source's clip) once on top.
    static void PlayEffect(AudioSource* source, AudioClipPtr clip, float volume, bool loop);
    static void PlayOneShot(AudioSource* source, AudioClipPtr clip, float volume, bool loop);
    void PlayClipAtPoint(AudioClipPtr clip, Vec3 position, float volume);

    void PlayButtonSound();
    void PlayCrashSound();
    /// A crash heard at `volume` (0..1), which follows how hard the impact was.
    void PlayCrashSound(float volume);
    void PlaysplashSound();
    void PlayCollectSound();
    void PlayFuelGainSound();
    void PlayBaloonGainSound();
    void PlayFailedSound();
    void PlayCompleteSound();

    /// Effects played in this run, by name ("click", "crash", "coin", ...).
    static const std::map<std::string, long long>& played();
    static void resetPlayed();

private:
    void playHere(const AudioClipPtr& clip, const char* effect, float volume = 1.0f);
};

}  // namespace curbside
