#pragma once
// A clip is immutable PCM shared by every source that plays it. Clips are
// either synthesised at start-up (AudioLibrary) or loaded from a WAV file.
#include <memory>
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

    static AudioClipPtr create(std::string name, int sampleRate, int channels, std::vector<float> samples);
    /// Loads a WAV file, converted to float (mono stays mono, more channels
    /// become stereo). Logs the file and the reason and returns null on failure.
    static AudioClipPtr loadWav(const std::string& path, std::string name = {});

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int frames() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
    /// Seconds at pitch 1.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / sampleRate_ : 0.0f; }
    bool empty() const { return samples_.empty(); }
    const std::vector<float>& samples() const { return samples_; }
    /// Largest absolute sample value.
    float peak() const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

} // namespace curbside
