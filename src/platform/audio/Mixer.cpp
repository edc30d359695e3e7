#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace curbside {

Mixer::Mixer(int sampleRate) : sampleRate_(std::max(1, sampleRate)) {}

int Mixer::sampleRate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sampleRate_;
}

void Mixer::setSampleRate(int rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    sampleRate_ = std::max(1, rate);
}

Mixer::VoiceId Mixer::play(AudioClipPtr clip, const VoiceParams& params) {
    if (!clip || clip->empty()) return 0;
    if (prepareClips_) clip->prepareStart();
    std::lock_guard<std::mutex> lock(mutex_);
    VoiceId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    voices_.push_back(Voice{id, std::move(clip), params, 0.0});
    return id;
}

void Mixer::update(VoiceId id, const VoiceParams& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) {
            v.params = params;
            return;
        }
}

void Mixer::stop(VoiceId id) {
    if (id == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void Mixer::stopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool Mixer::isActive(VoiceId id) const {
    if (id == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return find(id) != nullptr;
}

double Mixer::position(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = find(id);
    return v ? v->pos / v->clip->sampleRate() : -1.0;
}

void Mixer::setMaster(float gain, bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    masterGain_ = std::clamp(gain, 0.0f, 1.0f);
    masterPaused_ = paused;
}

float Mixer::masterGain() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return masterGain_;
}

bool Mixer::masterPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return masterPaused_;
}

int Mixer::voiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(voices_.size());
}

std::vector<Mixer::VoiceInfo> Mixer::voices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<VoiceInfo> out;
    for (const Voice& v : voices_)
        out.push_back({v.id, v.clip->name(), v.params.gain, v.params.pitch, v.params.paused, v.params.pan,
                       v.pos / v.clip->sampleRate()});
    return out;
}

namespace {

// The samples of one frame of a clip, plain or made of sections (the music):
// a section is looked up only when the frame leaves the one in hand, and
// made there if nothing made it before.
class FrameReader {
public:
    explicit FrameReader(const AudioClip& c) : clip_(c), channels_(c.channels()) {
        if (!c.sectioned()) {
            data_ = c.samples().data();
            end_ = c.frames();
        }
    }
    const float* frame(int i) {
        if (i < start_ || i >= end_) seek(i);
        return data_ + static_cast<size_t>(i - start_) * static_cast<size_t>(channels_);
    }

private:
    void seek(int i) {
        const std::vector<int>& starts = clip_.sectionStarts();
        // The last start at or before i; starts end with the clip's length.
        const auto it = std::upper_bound(starts.begin(), starts.end() - 1, i);
        const size_t k = static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - starts.begin()) - 1));
        start_ = starts[k];
        end_ = starts[k + 1];
        data_ = clip_.sections()[k]->samples().data();
    }

    const AudioClip& clip_;
    int channels_;
    const float* data_ = nullptr;
    int start_ = 0, end_ = 0;
};

}  // namespace

void Mixer::panGains(float pan, float& left, float& right) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    left = p > 0 ? 1.0f - p : 1.0f;
    right = p < 0 ? 1.0f + p : 1.0f;
}

void Mixer::render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    // Paused, every voice keeps its place: nothing is heard and nothing ends.
    if (masterPaused_) return;
    const float master = masterGain_;

    for (Voice& v : voices_) {
        const AudioClip& c = *v.clip;
        FrameReader data(c);
        const int n = c.frames();
        const int ch = c.channels();
        const float pitch = std::clamp(v.params.pitch, 0.0f, 3.0f);
        const double step = static_cast<double>(pitch) * c.sampleRate() / sampleRate_;
        if (v.params.paused) continue;
        const float g = std::max(0.0f, v.params.gain) * master;
        float gl = 1, gr = 1;
        panGains(v.params.pan, gl, gr);
        gl *= g;
        gr *= g;
        const bool loop = v.params.loop;
        double pos = v.pos;

        for (int f = 0; f < frames; ++f) {
            if (pos >= n) {
                if (!loop) break;
                pos = std::fmod(pos, static_cast<double>(n));
            }
            // Linear interpolation between neighbouring frames; a looping clip
            // blends its last frame into its first, a one-off into silence.
            const int i0 = static_cast<int>(pos);
            const float t = static_cast<float>(pos - i0);
            int i1 = i0 + 1;
            const bool past = i1 >= n;
            if (past) i1 = 0;
            const float k1 = (past && !loop) ? 0.0f : t;
            const float* a = data.frame(i0);
            const float* b = data.frame(i1);
            float l = a[0] * (1 - t) + b[0] * k1;
            float r = ch == 2 ? a[1] * (1 - t) + b[1] * k1 : l;
            out[f * 2] += l * gl;
            out[f * 2 + 1] += r * gr;
            pos += step;
        }
        if (loop && pos >= n) pos = std::fmod(pos, static_cast<double>(n));
        v.pos = pos;
    }
    dropFinishedVoices();
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::dropFinishedVoices() {
    // A one-off that has run past its last frame is finished.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.params.loop && v.pos >= v.clip->frames(); }),
                  voices_.end());
}

namespace {

// Where `frames` steps of render's loop leave a voice at `pos`: before each
// step a position at or past the end loops back (or, for a one-off, stops
// there), then the step is added, rounding as a double does.
//
// Done in runs instead of one add at a time, with the same result bit for
// bit. While a position stays in one binade [2^(e-1), 2^e), every double in
// it is a whole multiple of the same unit u = 2^(e-53), and adding `step` to
// one rounds to the nearest multiple: so each add moves it by the same whole
// number of units, unless `step` falls exactly halfway between two (then the
// tie goes to the even neighbour, which alternates). A run counts whole units
// in 64-bit integers; where it cannot be used (a tie, a small or odd position,
// the add that leaves the binade) one add is done as render does it.
double advanceVoice(double pos, double step, int n, bool loop, int frames) {
    constexpr double kUnitsPerBinade = 9007199254740992.0;  // 2^53
    const double end = static_cast<double>(n);
    int f = 0;
    while (f < frames) {
        if (pos >= end) {
            if (!loop) return pos;
            pos = std::fmod(pos, end);
        }
        int e = 0;
        std::frexp(pos, &e);
        const double unit = std::ldexp(1.0, e - 53);
        const double steps = step / unit;  // exact: a power of two apart
        const double whole = std::floor(steps), part = steps - whole;
        if (!(pos >= 1.0) || !(step > 0) || !(steps < kUnitsPerBinade) || part == 0.5) {
            pos += step;
            ++f;
            continue;
        }
        const int64_t at = static_cast<int64_t>(pos / unit);  // below 2^53
        const int64_t by = static_cast<int64_t>(whole) + (part > 0.5 ? 1 : 0);
        int64_t run = frames - f;
        if (by > 0) {
            // Each step of the run starts below the end ...
            if (end < std::ldexp(1.0, e)) {
                const int64_t endAt = static_cast<int64_t>(end / unit);
                run = std::min(run, (endAt - at + by - 1) / by);
            }
            // ... and its sum, even unrounded, stays inside the binade.
            const int64_t room = static_cast<int64_t>(kUnitsPerBinade) - 1 - by - at;
            run = room > 0 ? std::min(run, (room + by - 1) / by) : 0;
        }
        if (run <= 0) {
            pos += step;
            ++f;
            continue;
        }
        pos = static_cast<double>(at + run * by) * unit;
        f += static_cast<int>(run);
    }
    if (loop && pos >= end) pos = std::fmod(pos, end);
    return pos;
}

}  // namespace

void Mixer::advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (masterPaused_) return;
    for (Voice& v : voices_) {
        const AudioClip& c = *v.clip;
        const float pitch = std::clamp(v.params.pitch, 0.0f, 3.0f);
        const double step = static_cast<double>(pitch) * c.sampleRate() / sampleRate_;
        if (v.params.paused) continue;
        v.pos = advanceVoice(v.pos, step, c.frames(), v.params.loop, frames);
    }
    dropFinishedVoices();
}

}  // namespace curbside
