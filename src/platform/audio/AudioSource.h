#pragma once
// A sound emitter on a game object. Needs an AudioSystem in the engine (a
// headless one in tests); without one every operation does nothing.
//
// Field changes (volume, pitch, mute, loop, position) reach the mixer once a
// frame, after the late updates; play, pause, stop and one-shots act at once.
// A source that is disabled, or whose object goes inactive, stops and is silent.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class AudioSystem;
class GameObject;

class AudioSource : public Component {
public:
    AudioClipPtr clip;  ///< what play() plays
    bool loop = false;
    float volume = 1;          ///< 0..1
    bool music = false;        ///< the player's music volume scales it; every other source, the effects volume
    float pitch = 1;           ///< playback rate, 0..3; the engine hum follows engine speed through this
    bool playOnAwake = false;  ///< play the clip each time the source becomes enabled and active
    bool mute = false;
    float spatialBlend = 0;   ///< 0: heard the same everywhere; 1: rolls off with distance to the listener
    float minDistance = 5;    ///< metres; full volume up to here
    float maxDistance = 100;  ///< metres; silent from here on (linear roll-off in between)
    float maxPan = 0.8f;      ///< how far to one side a 3D source may sit: the far ear keeps 1 - maxPan

    AudioSource() = default;
    ~AudioSource() override;
    /// The fields above; nothing of what is playing.
    std::unique_ptr<Component> cloneSettings() const override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Plays `clip` from its beginning (restarting it if it was playing or paused).
    void play();
    /// Freezes the clip and any one-shots where they are.
    void pause();
    /// Resumes after pause().
    void unPause();
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// Plays `oneShot` once on top of whatever the source plays, at volume × `volumeScale`.
    void playOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
    /// The clip or a one-shot is sounding (false while paused, or once a non-looping clip ended).
    bool isPlaying() const;
    /// The clip itself (not the one-shots) is sounding.
    bool isClipPlaying() const;
    /// Seconds into the clip at pitch 1; 0 when it is not playing.
    float time() const;

    /// The volume this source is heard at now: its own volume, mute, distance
    /// roll-off and the listener's volume and pause; 0 when it is not playing.
    float effectiveVolume() const;
    /// Mixer gain of this source alone (volume, mute, roll-off), before the listener volume.
    float sourceGain() const;
    /// Where it sits between the ears, -1 (left) to 1 (right): 0 unless it is
    /// a 3D source off to one side of the listener.
    float stereoPan() const;

    /// Plays `clip` once at `position` on a temporary object that is destroyed
    /// when the clip ends. Returns that object, or null when nothing plays.
    static GameObject* playClipAtPoint(AudioClipPtr clip, Vec3 position, float volume = 1.0f);

    /// Called by the AudioSystem once a frame: pushes the fields to the mixer.
    void syncToMixer();
    bool temporary() const { return destroyWhenDone_; }
    /// Nothing of this source is left in the mixer (paused sound still counts as left).
    bool finished() const;

private:
    AudioSource(const AudioSource&) = default;  // for cloneSettings, which clears what is playing
    Mixer::VoiceParams params() const;
    void release();

    AudioSystem* system_ = nullptr;  // set while enabled and active
    Mixer::VoiceId voice_ = 0;
    struct OneShot {
        Mixer::VoiceId id;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
    bool destroyWhenDone_ = false;
};

}  // namespace curbside
