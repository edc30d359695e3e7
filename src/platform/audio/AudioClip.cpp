/*
 * Holds a clip's length from construction and its samples from the first read. Reads go through
 * samples(), where a once flag lets a single thread run the maker while others wait for the
 * result. A sectioned clip keeps a list of clips and their starting frames instead, and prepares
 * them one by one without building the joined copy. Files take the other way in: loadWav() decodes
 * and converts at once, then hands finished samples to create().
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace curbside {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
    // A ragged tail would read past the last frame.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
    frames_ = static_cast<int>(samples_.size()) / channels_;
    madeFrames_ = frames_;
    std::call_once(made_, [] {});
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, int frames, Synth synth)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(std::clamp(channels, 1, 2)),
      frames_(std::max(0, frames)),
      synth_(std::move(synth)) {}

// Null, empty and themselves sectioned clips are dropped, and the first one kept sets the rate and
// channels for the rest. Sections of 100 and 50 frames give starts 0, 100 and a closing 150, which
// is also frames_.
AudioClip::AudioClip(std::string name, std::vector<AudioClipPtr> sections)
    : name_(std::move(name)), sampleRate_(0), channels_(1) {
    for (AudioClipPtr& s : sections) {
        if (!s || s->empty() || s->sectioned()) continue;
        if (sections_.empty()) {
            sampleRate_ = s->sampleRate();
            channels_ = s->channels();
        } else if (s->sampleRate() != sampleRate_ || s->channels() != channels_) {
            continue;
        }
        sectionStarts_.push_back(frames_);
        frames_ += s->frames();
        sections_.push_back(std::move(s));
    }
    sectionStarts_.push_back(frames_);
    // The joined copy, made only if someone asks for samples().
    if (!sections_.empty())
        synth_ = [this] {
            // The captured this stays valid because the once_flag and atomic members make a clip
            // impossible to copy or move, and the maker is stored in the clip itself.
            std::vector<float> all;
            all.reserve(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
            for (const AudioClipPtr& s : sections_) all.insert(all.end(), s->samples().begin(), s->samples().end());
            return all;
        };
    else std::call_once(made_, [] {});
}

void AudioClip::prepare() const {
    if (!sectioned()) {
        samples();
        return;
    }
    for (const AudioClipPtr& s : sections_) s->samples();
}

void AudioClip::prepareStart() const {
    if (sectioned()) sections_.front()->samples();
    else samples();
}

const std::vector<float>& AudioClip::samples() const {
    std::call_once(made_, [this] {
        if (synth_) samples_ = synth_();
        // The maker is not needed again, so whatever it captured is freed here.
        synth_ = nullptr;
        // Counted before the resize below, which hides a wrong promise. With 100 stereo frames
        // promised and 180 floats made, this is 90, and 20 zeros then fill the vector up to 200.
        madeFrames_ = static_cast<int>(samples_.size()) / channels_;
        // The length was promised before the samples existed; it holds.
        samples_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0.0f);
        ready_.store(true, std::memory_order_release);
    });
    return samples_;
}

bool AudioClip::synthesised() const {
    if (!sectioned()) return ready_.load(std::memory_order_acquire);
    for (const AudioClipPtr& s : sections_)
        if (!s->synthesised()) return false;
    return true;
}

// Asking makes the samples if need be, because the count is not known until the maker has run.
int AudioClip::madeFrames() const {
    if (sectioned()) {
        int made = 0;
        for (const AudioClipPtr& s : sections_) made += s->madeFrames();
        return made;
    }
    samples();
    return madeFrames_;
}

AudioClipPtr AudioClip::create(std::string name, int sampleRate, int channels, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

float AudioClip::peak() const {
    float p = 0;
    for (float s : samples()) p = std::max(p, std::fabs(s));
    return p;
}

AudioClipPtr AudioClip::loadWav(const std::string& path, std::string name) {
    if (name.empty()) {
        size_t slash = path.find_last_of('/');
        name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        // "sounds/horn.wav" becomes "horn", while a name whose only dot comes first, such as
        // ".wav", is kept whole.
        if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    }
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        Log::error("cannot load sound " + path + ": " + SDL_GetError());
        return nullptr;
    }
    const int channels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so only the sample format and the channel count change
    // here.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, static_cast<Uint8>(channels),
                          spec.freq) < 0) {
        Log::error("cannot convert sound " + path + ": " + SDL_GetError());
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL converts in place, so the buffer must have room for the largest intermediate size. 1000
    // bytes of 16-bit mono, for example, end up as 2000 bytes of float.
    std::vector<Uint8> work(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::error("cannot convert sound " + path + ": " + SDL_GetError());
        return nullptr;
    }
    // len_cvt is filled in by the conversion; when none was needed, the file's own length is the
    // right one.
    const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
    std::vector<float> samples(static_cast<size_t>(bytes) / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    if (samples.empty()) {
        Log::error("sound " + path + " holds no samples");
        return nullptr;
    }
    // Float WAVs may carry overs; keep the mixer's input in range.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return create(std::move(name), spec.freq, channels, std::move(samples));
}

}  // namespace curbside
