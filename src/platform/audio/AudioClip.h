#pragma once
// A clip is immutable PCM shared by every source that plays it. Clips are
// either synthesised (AudioLibrary) or loaded from a WAV file. A synthesised
// clip knows its length at once and makes its samples the first time they are
// read, so a run that never plays a sound (headless) never pays for one.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace curbside {

class AudioClip;
/// How game code holds a clip; a null pointer is an absent clip.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    /// `samples` are interleaved floats in -1..1, `channels` is 1 or 2.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    /// Samples made by `synth` on first read; `frames` is how many it gives.
    using Synth = std::function<std::vector<float>()>;
    AudioClip(std::string name, int sampleRate, int channels, int frames, Synth synth);

    static AudioClipPtr create(std::string name, int sampleRate, int channels, std::vector<float> samples);
    /// Loads a WAV file, converted to float (mono stays mono, more channels
    /// become stereo). Logs the file and the reason and returns null on failure.
    static AudioClipPtr loadWav(const std::string& path, std::string name = {});

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int frames() const { return frames_; }
    /// Seconds at pitch 1.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / sampleRate_ : 0.0f; }
    bool empty() const { return frames_ == 0; }
    /// Makes the samples if they are not made yet (safe from any thread).
    const std::vector<float>& samples() const;
    /// Whether the samples have been made (always, for clips made from samples).
    bool synthesised() const;
    /// Frames the samples had as they were made, before they were held to the
    /// promised length; differs from frames() only when a promise was wrong.
    int madeFrames() const;
    /// Largest absolute sample value.
    float peak() const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    int frames_ = 0;
    mutable int madeFrames_ = 0;
    mutable std::once_flag made_;
    mutable Synth synth_;
    mutable std::vector<float> samples_;
};

} // namespace curbside
