#pragma once
// Our software mixer. Voices are clips being played; the main thread starts,
// changes and stops them, and whoever needs sound (the device callback, or a
// test when headless) pulls stereo frames with render(). One lock guards the
// voices; a render of one device buffer holds it for microseconds.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace curbside {

class Mixer {
public:
    using VoiceId = uint32_t;  ///< 0 is never a voice

    struct VoiceParams {
        float gain = 1;   ///< linear, the source's share of the listener volume
        float pitch = 1;  ///< playback rate; 2 is an octave up and twice as fast
        bool loop = false;
        bool paused = false;
        float pan = 0;  ///< -1 all left .. 0 centre .. +1 all right; the far side fades, the near one keeps full gain
    };

    struct VoiceInfo {
        VoiceId id;
        std::string clipName;
        float gain;
        float pitch;
        bool paused;
        float pan;
        double position;  ///< seconds into the clip at pitch 1
    };

    explicit Mixer(int sampleRate = 48000);

    int sampleRate() const;
    void setSampleRate(int rate);

    /// Starts `clip` from its beginning; 0 when the clip is absent or empty.
    VoiceId play(AudioClipPtr clip, const VoiceParams& params);
    void update(VoiceId id, const VoiceParams& params);
    void stop(VoiceId id);
    void stopAll();
    /// Still has sound to give: started, not ended and not stopped (paused counts).
    bool isActive(VoiceId id) const;
    /// Seconds into the clip at pitch 1; -1 when the voice is gone.
    double position(VoiceId id) const;

    /// The listener's volume and pause. Paused, nothing advances and the output is silence.
    void setMaster(float gain, bool paused);
    float masterGain() const;
    bool masterPaused() const;

    /// Gains of the left and right channel for `pan` (centre: both 1).
    static void panGains(float pan, float& left, float& right);

    /// Writes `frames` interleaved stereo frames and advances every voice.
    void render(float* out, int frames);
    /// Advances every voice by `frames` exactly as render would, without mixing.
    void advance(int frames);
    /// Whether play() makes a clip's samples at once (on the calling thread),
    /// so that render never makes them on the device's thread. Off when
    /// nothing will ever mix.
    void setPrepareClips(bool on) { prepareClips_ = on; }

    int voiceCount() const;
    std::vector<VoiceInfo> voices() const;

private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        VoiceParams params;
        double pos = 0;  // in clip frames
    };
    /// Called with the lock held, after render or advance moved the voices on.
    void dropFinishedVoices();
    const Voice* find(VoiceId id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    int sampleRate_;
    float masterGain_ = 1;
    bool masterPaused_ = false;
    bool prepareClips_ = true;
};

}  // namespace curbside
