#pragma once
// A clip is immutable PCM shared by every source that plays it. Clips are
// either synthesised (AudioLibrary) or loaded from a WAV file. A synthesised
// clip knows its length at once and makes its samples the first time they are
// read, so a run that never plays a sound (headless) never pays for one.
// A long clip (the music) may be made of sections played end to end, each
// made on its own first read, so the start of a piece is ready long before
// its end has been made.
#include <atomic>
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

    /// Sections played one after another as one clip; every section must have
    /// the first one's rate and channels (one that does not is left out).
    AudioClip(std::string name, std::vector<AudioClipPtr> sections);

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
    /// Makes the samples if they are not made yet (safe from any thread). Of a
    /// sectioned clip this is a copy of every section end to end, made once:
    /// for tests and tools; the mixer reads the sections themselves.
    const std::vector<float>& samples() const;
    /// Makes everything the mixer will read: the samples, or every section.
    void prepare() const;
    /// Makes what a play reads first: the samples, or the first section.
    void prepareStart() const;
    bool sectioned() const { return !sections_.empty(); }
    const std::vector<AudioClipPtr>& sections() const { return sections_; }
    /// Frame at which section k starts (one more entry: the end).
    const std::vector<int>& sectionStarts() const { return sectionStarts_; }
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
    // Set once the samples exist; synthesised() asks it from any thread
    // while the audio thread may be making them.
    mutable std::atomic<bool> ready_{false};
    mutable Synth synth_;
    mutable std::vector<float> samples_;
    std::vector<AudioClipPtr> sections_;
    std::vector<int> sectionStarts_;
};

}  // namespace curbside
