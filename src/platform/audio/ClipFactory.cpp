#include "platform/audio/ClipFactory.h"

#include <functional>

#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace curbside {

namespace {

constexpr float kRate = static_cast<float>(ClipFactory::kSampleRate);
constexpr float kTwoPi = 6.28318530717958647692f;

using Buffer = std::vector<float>;

size_t framesFor(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

Buffer silence(float seconds) { return Buffer(framesFor(seconds), 0.0f); }

float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

/// Repeatable noise: every run gets the same clips.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) / 2147483648.0f - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    uint32_t s_;
};

/// One-pole low-pass; cutoff in Hz.
class LowPass {
public:
    float operator()(float x, float cutoff) {
        const float a = 1.0f - std::exp(-kTwoPi * std::max(cutoff, 1.0f) / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

// Band-limited step correction, so pulse waves do not alias into a fizz.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

enum class Wave { Sine, Triangle, Pulse };

float oscillator(Wave w, float phase, float dt, float duty) {
    switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Pulse: {
        float v = phase < duty ? 1.0f : -1.0f;
        v += polyBlep(phase, dt);
        float p2 = phase + 1.0f - duty;
        p2 -= std::floor(p2);
        v -= polyBlep(p2, dt);
        // A narrow pulse sits off centre; take its mean out so notes do not thump.
        return v - (2.0f * duty - 1.0f);
    }
    }
    return 0.0f;
}

struct Tone {
    float start = 0;      ///< s
    float length = 0.1f;  ///< s, release included
    float hz = 440;
    float hzEnd = 0;  ///< glide target (exponential), 0: none
    float amp = 0.5f;
    Wave wave = Wave::Pulse;
    float duty = 0.5f;
    float attack = 0.005f;
    float decay = 0.08f;  ///< s to fall to `sustain`
    float sustain = 0.6f;
    float release = 0.03f;
    float vibratoHz = 0;
    float vibratoDepth = 0;  ///< semitones
};

/// Adds a tone; with `wrap` its tail past the end continues at the start, which
/// makes a loop seamless by construction.
void addTone(Buffer& b, const Tone& t, bool wrap = false) {
    const int n = static_cast<int>(b.size());
    const int first = static_cast<int>(std::lround(t.start * kRate));
    const int count = static_cast<int>(std::lround(t.length * kRate));
    float phase = 0;
    for (int i = 0; i < count; ++i) {
        int idx = first + i;
        if (idx >= n) {
            if (!wrap) break;
            idx %= n;
        }
        const float s = static_cast<float>(i) / kRate;
        float env;
        if (s < t.attack) env = s / t.attack;
        else if (s < t.attack + t.decay) env = 1.0f - (1.0f - t.sustain) * (s - t.attack) / t.decay;
        else env = t.sustain;
        const float untilEnd = t.length - s;
        if (untilEnd < t.release) env *= std::max(0.0f, untilEnd / t.release);
        float hz = t.hz;
        if (t.hzEnd > 0) hz = t.hz * std::pow(t.hzEnd / t.hz, s / t.length);
        if (t.vibratoDepth > 0) hz *= std::pow(2.0f, t.vibratoDepth / 12.0f * std::sin(kTwoPi * t.vibratoHz * s));
        const float dt = hz / kRate;
        b[idx] += t.amp * env * oscillator(t.wave, phase, dt, t.duty);
        phase += dt;
        phase -= std::floor(phase);
    }
}

/// A mono clip of `seconds` whose samples `fill` writes into silence when they
/// are first read; `fill` gives the level the loudest sample is scaled to.
AudioClipPtr later(const char* name, float seconds, std::function<float(Buffer&)> fill) {
    // Its length without making a buffer of it: the music alone is megabytes.
    const int frames = static_cast<int>(framesFor(seconds));
    return std::make_shared<const AudioClip>(name, ClipFactory::kSampleRate, 1, frames, [seconds, fill] {
        Buffer b = silence(seconds);
        const float target = fill(b);
        float peak = 0;
        for (float s : b) peak = std::max(peak, std::fabs(s));
        if (peak > 0)
            for (float& s : b) s *= target / peak;
        return b;
    });
}

float expDecay(float s, float tau) { return std::exp(-s / tau); }

}  // namespace

AudioClipPtr ClipFactory::engineHum() {
    // One second of whole-hertz partials repeats exactly, so the loop has no seam.
    return later(AudioLibrary::kEngine, 1.0f, [=](Buffer& b) {
        const int n = static_cast<int>(b.size());
        const struct {
            float hz, amp;
        } partials[] = {{45, 1.0f}, {90, 0.7f}, {135, 0.45f}, {180, 0.3f}, {270, 0.18f}, {360, 0.1f}, {540, 0.05f}};
        // Rumble: noise low-passed around the buffer twice, so the filter state wraps too.
        Buffer rumble(static_cast<size_t>(n));
        Noise noise(0xE61E);
        for (float& r : rumble) r = noise.next();
        LowPass lp;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < n; ++i) {
                float y = lp(rumble[i], 220.0f);
                if (pass == 1) rumble[i] = y;
            }
        for (int i = 0; i < n; ++i) {
            const float s = static_cast<float>(i) / kRate;
            float v = 0;
            for (auto& p : partials) v += p.amp * std::sin(kTwoPi * p.hz * s);
            // Cylinder firing: a gentle throb at a third of the fundamental.
            const float throb = 0.75f + 0.25f * std::sin(kTwoPi * 15.0f * s);
            b[i] = v * throb + 2.5f * rumble[i];
        }
        return 0.5f;
    });
}

AudioClipPtr ClipFactory::buttonClick() {
    return later(AudioLibrary::kClick, 0.035f, [=](Buffer& b) {
        Noise noise(0xC11C);
        LowPass lp;
        for (size_t i = 0; i < b.size(); ++i) {
            const float s = static_cast<float>(i) / kRate;
            const float onset = std::min(1.0f, s / 0.0004f);
            b[i] = onset *
                (std::sin(kTwoPi * 1900.0f * s) * expDecay(s, 0.005f) +
                 0.5f * lp(noise.next(), 5000.0f) * expDecay(s, 0.002f));
        }
        return 0.7f;
    });
}

AudioClipPtr ClipFactory::sensorBeep() {
    // A short, clean tone with soft edges, so quick repeats do not click.
    return later(AudioLibrary::kSensor, 0.07f, [=](Buffer& b) {
        for (size_t i = 0; i < b.size(); ++i) {
            const float s = static_cast<float>(i) / kRate;
            const float edge = std::min({1.0f, s / 0.004f, (0.07f - s) / 0.01f});
            b[i] = std::max(0.0f, edge) * std::sin(kTwoPi * 2100.0f * s);
        }
        return 0.45f;
    });
}

AudioClipPtr ClipFactory::crash() {
    return later(AudioLibrary::kCrash, 1.4f, [=](Buffer& b) {
        Noise noise(0xC4A5);
        LowPass body, grit;
        // Debris: a handful of smaller knocks after the impact.
        float knocks[6];
        for (float& k : knocks) k = noise.uniform(0.12f, 0.9f);
        float thumpPhase = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            const float s = static_cast<float>(i) / kRate;
            const float onset = std::min(1.0f, s / 0.002f);
            const float n = noise.next();
            float v = body(n, 2500.0f * expDecay(s, 0.25f) + 150.0f) * 2.2f * expDecay(s, 0.32f);
            v += grit(n, 7000.0f) * 0.5f * expDecay(s, 0.06f);
            thumpPhase += (70.0f * expDecay(s, 0.2f) + 35.0f) / kRate;
            v += std::sin(kTwoPi * thumpPhase) * 0.9f * expDecay(s, 0.16f);
            v += 0.12f * expDecay(s, 0.45f) *
                (std::sin(kTwoPi * 523.0f * s) + std::sin(kTwoPi * 1187.0f * s) +
                 0.6f * std::sin(kTwoPi * 2133.0f * s));
            for (float k : knocks)
                if (s >= k) v += n * 0.5f * expDecay(s - k, 0.015f);
            b[i] = onset * v;
        }
        return 0.9f;
    });
}

AudioClipPtr ClipFactory::splash() {
    return later(AudioLibrary::kSplash, 1.1f, [=](Buffer& b) {
        Noise noise(0x5B1A);
        LowPass hi, lo;
        for (size_t i = 0; i < b.size(); ++i) {
            const float s = static_cast<float>(i) / kRate;
            const float n = noise.next();
            // Band of noise: what a low-pass lets through minus a lower one.
            const float band = hi(n, 3500.0f) - lo(n, 400.0f);
            const float env = std::min(1.0f, s / 0.02f) * expDecay(s, 0.22f);
            b[i] = band * 2.0f * env;
        }
        // Bubbles: short rising chirps while the water settles.
        for (int k = 0; k < 9; ++k) {
            Tone t;
            t.start = noise.uniform(0.08f, 0.75f);
            t.length = noise.uniform(0.03f, 0.06f);
            t.hz = noise.uniform(450.0f, 800.0f);
            t.hzEnd = t.hz * 2.2f;
            t.amp = noise.uniform(0.15f, 0.3f) * (1.0f - t.start);
            t.wave = Wave::Sine;
            t.attack = 0.003f;
            t.decay = t.length;
            t.sustain = 0.1f;
            t.release = 0.01f;
            addTone(b, t);
        }
        return 0.8f;
    });
}

AudioClipPtr ClipFactory::coin() {
    return later(AudioLibrary::kCoin, 0.45f, [=](Buffer& b) {
        Tone t;
        t.wave = Wave::Pulse;
        t.duty = 0.5f;
        t.amp = 0.5f;
        t.start = 0;
        t.length = 0.075f;
        t.hz = midiHz(83);  // B5
        t.sustain = 0.8f;
        t.release = 0.005f;
        addTone(b, t);
        t.start = 0.075f;
        t.length = 0.37f;
        t.hz = midiHz(88);  // E6
        t.decay = 0.3f;
        t.sustain = 0.0f;
        t.release = 0.05f;
        addTone(b, t);
        return 0.45f;
    });
}

AudioClipPtr ClipFactory::fuelGain() {
    // A quick rising arpeggio, C major into the octave.
    return later(AudioLibrary::kFuel, 0.6f, [=](Buffer& b) {
        const float notes[] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k) {
            Tone t;
            t.start = 0.065f * k;
            t.length = k == 3 ? 0.6f - t.start : 0.09f;
            t.hz = midiHz(notes[k]);
            t.amp = 0.5f;
            t.wave = Wave::Triangle;
            t.decay = k == 3 ? 0.3f : 0.05f;
            t.sustain = k == 3 ? 0.15f : 0.6f;
            t.release = k == 3 ? 0.1f : 0.02f;
            addTone(b, t);
            t.wave = Wave::Pulse;
            t.duty = 0.25f;
            t.amp = 0.12f;
            t.hz *= 2.0f;
            addTone(b, t);
        }
        return 0.6f;
    });
}

AudioClipPtr ClipFactory::balloonGain() {
    // A rising, wobbling "bloop" ending in a small bright ping.
    return later(AudioLibrary::kBalloon, 0.55f, [=](Buffer& b) {
        Tone t;
        t.wave = Wave::Sine;
        t.start = 0;
        t.length = 0.38f;
        t.hz = 300.0f;
        t.hzEnd = 1100.0f;
        t.amp = 0.6f;
        t.attack = 0.01f;
        t.decay = 0.3f;
        t.sustain = 0.5f;
        t.release = 0.05f;
        t.vibratoHz = 14.0f;
        t.vibratoDepth = 0.6f;
        addTone(b, t);
        Tone ping;
        ping.wave = Wave::Triangle;
        ping.start = 0.34f;
        ping.length = 0.21f;
        ping.hz = midiHz(91);
        ping.amp = 0.35f;
        ping.decay = 0.18f;
        ping.sustain = 0.0f;
        ping.release = 0.03f;
        addTone(b, ping);
        return 0.6f;
    });
}

namespace {

struct Note {
    float beat;   ///< start, in steps
    float steps;  ///< length, in steps
    float midi;
};

void addNotes(Buffer& b, const std::vector<Note>& notes, float stepSeconds, Tone voice, bool wrap = false) {
    for (const Note& n : notes) {
        Tone t = voice;
        t.start = n.beat * stepSeconds;
        t.length = n.steps * stepSeconds;
        t.hz = midiHz(n.midi);
        addTone(b, t, wrap);
    }
}

}  // namespace

AudioClipPtr ClipFactory::levelComplete() {
    const float step = 0.12f;
    return later(AudioLibrary::kComplete, step * 14 + 0.3f, [=](Buffer& b) {
        Tone lead;
        lead.wave = Wave::Pulse;
        lead.duty = 0.25f;
        lead.amp = 0.4f;
        lead.release = 0.04f;
        addNotes(b, {{0, 1, 72}, {1, 1, 76}, {2, 1, 79}, {3, 2, 84}, {5, 1, 79}, {6, 8, 84}}, step, lead);
        Tone harmony = lead;
        harmony.duty = 0.5f;
        harmony.amp = 0.18f;
        addNotes(b, {{6, 8, 76}, {6, 8, 79}}, step, harmony);
        Tone bass;
        bass.wave = Wave::Triangle;
        bass.amp = 0.5f;
        bass.sustain = 0.8f;
        addNotes(b, {{0, 3, 48}, {3, 3, 43}, {6, 8, 48}}, step, bass);
        return 0.8f;
    });
}

AudioClipPtr ClipFactory::levelFailed() {
    // Three falling steps and a long, wavering last note.
    return later(AudioLibrary::kFailed, 1.9f, [=](Buffer& b) {
        const float notes[] = {67, 66, 65, 64};
        for (int k = 0; k < 4; ++k) {
            Tone t;
            t.start = 0.3f * k;
            t.length = k == 3 ? 1.9f - t.start : 0.28f;
            t.hz = midiHz(notes[k]);
            t.wave = Wave::Pulse;
            t.duty = 0.4f;
            t.amp = 0.35f;
            t.decay = 0.15f;
            t.sustain = 0.55f;
            t.release = k == 3 ? 0.35f : 0.04f;
            if (k == 3) {
                t.vibratoHz = 6.0f;
                t.vibratoDepth = 0.35f;
            }
            addTone(b, t);
            t.wave = Wave::Triangle;
            t.amp = 0.5f;
            t.hz *= 0.5f;
            addTone(b, t);
        }
        return 0.7f;
    });
}

namespace {

// --- the music: pieces of several eight-bar sections, composed here ------------
//
// Each section has its own chords, arrangement and melody (drawn from its own
// seed), so a piece runs over two minutes before anything repeats. Sections
// are clips of their own, made on first read; they end on a bar line with
// every note let go, so they join end to end, and the last back to the first.

struct Chord {
    float root;  ///< semitones above the key's tonic
    bool minor;
};
constexpr Chord I{0, false}, ii{2, true}, iii{4, true}, IV{5, false}, V{7, false}, vi{9, true};

struct Section {
    Chord bars[8];
    int drums;  ///< 0: none, 1: hats and a rim, 2: the whole kit
    bool lead, arp, pad, counter;
    uint32_t seed;
};

struct Piece {
    float bpm;
    float tonic;  ///< MIDI note of the key's tonic in the lead's octave
    Wave leadWave;
    float leadAmp;
    float drumAmp;
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr float kMusicGain = 0.4f;  // one gain for every section, so none is louder than its neighbours

float scaleNote(int degree, float tonic) {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return tonic + 12.0f * octave + static_cast<float>(kMajor[degree - octave * 7]);
}

bool inChord(int degree, const Chord& c) {
    const int semis = (((kMajor[((degree % 7) + 7) % 7] - static_cast<int>(c.root)) % 12) + 12) % 12;
    return semis == 0 || semis == 7 || semis == (c.minor ? 3 : 4);
}

/// The chord tone of `c` nearest `degree` (scale steps), ties going up.
int snapToChord(int degree, const Chord& c) {
    for (int d = 0; d < 4; ++d) {
        if (inChord(degree + d, c)) return degree + d;
        if (inChord(degree - d, c)) return degree - d;
    }
    return degree;
}

// Eighth-note rhythms of a bar: 1 starts a note, 0 holds the one before (a rest at the start).
constexpr int kRhythms[][8] = {
    {1, 0, 1, 0, 1, 0, 1, 1}, {1, 0, 0, 1, 0, 0, 1, 0}, {1, 1, 1, 0, 1, 0, 0, 0}, {1, 0, 1, 1, 0, 1, 1, 0},
    {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 1, 1, 0}, {1, 0, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 1, 0},
};

/// The lead of a section: a note on each start of the bar's rhythm, stepping
/// through the scale and landing on a chord tone on the strong beats; bars
/// 5-6 answer bars 1-2 in their rhythm, and the last bar comes to rest on a
/// held chord tone. `sparse` keeps to the two calmest rhythms.
std::vector<Note> melody(const Section& sec, float tonic, bool sparse) {
    Noise rnd(sec.seed);
    std::vector<Note> out;
    int degree = 4;
    std::vector<int> rhythmOf(8);  // bars 5-6 take the rhythm of bars 1-2
    for (int bar = 0; bar < 8; ++bar) {
        const bool answer = bar == 4 || bar == 5;
        int r = answer ? rhythmOf[bar - 4] : static_cast<int>((rnd.next() * 0.5f + 0.5f) * 7.99f);
        if (sparse && !answer) r = (r % 2 == 0) ? 6 : 4;
        if (bar == 7) r = 6;
        rhythmOf[bar] = r;
        for (int st = 0; st < 8; ++st) {
            if (kRhythms[r][st] != 1) continue;
            int len = 1;
            while (st + len < 8 && kRhythms[r][st + len] == 0) ++len;
            if (bar == 7 && st == 0) len = 6;  // the closing note, held
            static constexpr int kMoves[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3, 1};
            const int move = kMoves[static_cast<int>((rnd.next() * 0.5f + 0.5f) * 9.99f)];
            degree = std::clamp(degree + move, -1, 10);
            if (st == 0 || st == 4 || bar == 7) degree = snapToChord(degree, sec.bars[bar]);
            if (bar == 7 && st == 0) degree = snapToChord(std::clamp(degree, 0, 7), sec.bars[bar]);
            out.push_back({static_cast<float>(bar * 8 + st), static_cast<float>(len), scaleNote(degree, tonic)});
        }
    }
    return out;
}

void drumsOf(Buffer& b, const Section& sec, float step, float amp, uint32_t seed) {
    Noise noise(seed);
    const int n = static_cast<int>(b.size());
    auto hit = [&](float at, float seconds, auto&& sample) {
        const int first = static_cast<int>(std::lround(at * kRate));
        const int count = static_cast<int>(seconds * kRate);
        for (int i = 0; i < count && first + i < n; ++i) b[first + i] += amp * sample(static_cast<float>(i) / kRate);
    };
    auto hat = [&](float at, float level) {
        LowPass lp;
        hit(at, 0.05f, [&](float s) {
            const float x = noise.next();
            return (x - lp(x, 6000.0f)) * level * expDecay(s, 0.012f);
        });
    };
    auto snare = [&](float at, float level) {
        LowPass lp;
        hit(at, 0.18f, [&](float s) {
            const float x = noise.next();
            return (lp(x, 4000.0f) * 0.35f + 0.12f * std::sin(kTwoPi * 190.0f * s)) * level * expDecay(s, 0.05f);
        });
    };
    for (int e = 0; e < 64; ++e) {
        const float at = e * step;
        const bool fill = sec.drums == 2 && e >= 60;  // the last beats of the section roll into the next
        if (sec.drums == 2) hat(at, 0.12f);
        else if (sec.drums == 1 && e % 2 == 1) hat(at, 0.09f);
        if (sec.drums == 2 && e % 4 == 0 && !fill) {
            float phase = 0;
            hit(at, 0.2f, [&](float s) {
                phase += (50.0f + 90.0f * expDecay(s, 0.03f)) / kRate;
                return std::sin(kTwoPi * phase) * 0.6f * expDecay(s, 0.07f);
            });
        }
        if (sec.drums == 2 && e % 4 == 2 && !fill) snare(at, 1.0f);
        if (sec.drums == 1 && e % 8 == 6) snare(at, 0.45f);
        if (fill) {
            snare(at, 0.6f + 0.1f * static_cast<float>(e - 60));
            snare(at + step * 0.5f, 0.5f);
        }
    }
}

AudioClipPtr sectionClip(std::string name, const Piece& piece, const Section& sec) {
    const float step = 30.0f / piece.bpm;  // an eighth note
    const float seconds = step * 64;
    const int frames = static_cast<int>(framesFor(seconds));
    return std::make_shared<const AudioClip>(std::move(name), ClipFactory::kSampleRate, 1, frames, [=] {
        Buffer b = silence(seconds);
        std::vector<Note> bass, pad, arp, counter;
        for (int bar = 0; bar < 8; ++bar) {
            const Chord c = sec.bars[bar];
            const float root = piece.tonic - 24 + c.root;
            const float third = c.minor ? 3.0f : 4.0f;
            const float at = static_cast<float>(bar * 8);
            if (sec.drums == 2) {
                for (int st = 0; st < 8; ++st) bass.push_back({at + st, 1, root + (st % 2 ? 12.0f : 0.0f)});
            } else if (sec.drums == 1) {
                bass.push_back({at, 3, root});
                bass.push_back({at + 4, 2, root + 7});
                bass.push_back({at + 6, 2, root + 12});
            } else {
                bass.push_back({at, 8, root});
            }
            if (sec.pad)
                for (float iv : {12.0f, 12.0f + third, 19.0f}) pad.push_back({at, 8, root + iv});
            if (sec.arp) {
                const float tones[4] = {0, third, 7, 12};
                for (int k = 0; k < 16; ++k) arp.push_back({at + k * 0.5f, 0.5f, root + 24 + tones[k % 4]});
            }
            if (sec.counter) {
                counter.push_back({at, 4, root + 24 + third});
                counter.push_back({at + 4, 4, root + 24 + 7});
            }
        }
        Tone bassVoice;
        bassVoice.wave = Wave::Triangle;
        bassVoice.amp = 0.42f;
        bassVoice.decay = 0.1f;
        bassVoice.sustain = 0.7f;
        bassVoice.release = 0.03f;
        addNotes(b, bass, step, bassVoice);
        Tone padVoice;
        padVoice.wave = Wave::Triangle;
        padVoice.amp = 0.1f;
        padVoice.attack = 0.25f;
        padVoice.decay = 0.5f;
        padVoice.sustain = 0.8f;
        padVoice.release = 0.3f;
        padVoice.vibratoHz = 4.5f;
        padVoice.vibratoDepth = 0.05f;
        addNotes(b, pad, step, padVoice);
        Tone arpVoice;
        arpVoice.wave = Wave::Pulse;
        arpVoice.duty = 0.125f;
        arpVoice.amp = 0.08f;
        arpVoice.decay = 0.06f;
        arpVoice.sustain = 0.3f;
        arpVoice.release = 0.02f;
        addNotes(b, arp, step, arpVoice);
        Tone counterVoice;
        counterVoice.wave = Wave::Triangle;
        counterVoice.amp = 0.16f;
        counterVoice.attack = 0.03f;
        counterVoice.sustain = 0.6f;
        counterVoice.release = 0.12f;
        addNotes(b, counter, step, counterVoice);
        if (sec.lead) {
            Tone leadVoice;
            leadVoice.wave = piece.leadWave;
            leadVoice.duty = 0.25f;
            leadVoice.amp = piece.leadAmp;
            leadVoice.decay = 0.12f;
            leadVoice.sustain = 0.55f;
            leadVoice.release = 0.05f;
            leadVoice.vibratoHz = 5.5f;
            leadVoice.vibratoDepth = 0.08f;
            addNotes(b, melody(sec, piece.tonic, sec.drums < 2), step, leadVoice);
        }
        drumsOf(b, sec, step, piece.drumAmp, sec.seed ^ 0xD4B5u);
        for (float& x : b) x = std::clamp(x * kMusicGain, -0.98f, 0.98f);
        // Every note is let go by the bar line; what a drum leaves past it is faded out.
        const int tail = std::min<int>(static_cast<int>(b.size()), static_cast<int>(0.004f * kRate));
        for (int i = 0; i < tail; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / tail;
        return b;
    });
}

AudioClipPtr piece(const char* name, const Piece& p, const std::vector<Section>& sections) {
    std::vector<AudioClipPtr> parts;
    for (size_t k = 0; k < sections.size(); ++k)
        parts.push_back(sectionClip(std::string(name) + "_" + std::to_string(k + 1), p, sections[k]));
    return std::make_shared<const AudioClip>(name, std::move(parts));
}

}  // namespace

AudioClipPtr ClipFactory::backgroundMusic() {
    // C major at 124 bpm: eight sections of 15.5 s, from a light start to a full close.
    const Piece p{124, 72, Wave::Pulse, 0.3f, 1.0f};
    return piece(AudioLibrary::kMusic, p,
                 {
                     {{I, V, vi, IV, I, V, vi, IV}, 1, false, true, true, false, 0x1001},
                     {{I, V, vi, IV, I, V, IV, V}, 2, true, false, false, false, 0x1002},
                     {{vi, IV, I, V, vi, IV, V, V}, 2, true, true, false, false, 0x1003},
                     {{I, V, vi, IV, I, V, IV, V}, 2, true, false, false, true, 0x1004},
                     {{IV, V, iii, vi, ii, V, I, I}, 1, true, true, true, false, 0x1005},
                     {{ii, V, I, vi, ii, V, iii, V}, 2, true, true, false, false, 0x1006},
                     {{vi, IV, I, V, vi, IV, V, V}, 2, true, true, false, true, 0x1007},
                     {{I, IV, I, V, vi, IV, V, I}, 2, true, false, true, false, 0x1008},
                 });
}

AudioClipPtr ClipFactory::menuMusic() {
    // G major at 96 bpm, soft lead and light drums: seven sections of 20 s.
    const Piece p{96, 67, Wave::Triangle, 0.34f, 0.7f};
    return piece(AudioLibrary::kMenuMusic, p,
                 {
                     {{I, IV, I, V, I, IV, V, V}, 0, false, true, true, false, 0x2001},
                     {{I, IV, vi, V, I, IV, V, I}, 1, true, false, true, false, 0x2002},
                     {{vi, IV, I, V, vi, IV, ii, V}, 1, true, true, false, false, 0x2003},
                     {{IV, I, V, vi, IV, I, V, V}, 2, true, false, true, true, 0x2004},
                     {{ii, V, I, vi, ii, V, I, I}, 1, true, true, true, false, 0x2005},
                     {{I, iii, IV, V, I, iii, IV, I}, 2, true, true, false, true, 0x2006},
                     {{IV, V, I, vi, IV, V, I, I}, 0, true, false, true, false, 0x2007},
                 });
}

}  // namespace curbside
