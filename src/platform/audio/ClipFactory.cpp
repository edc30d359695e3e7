/*
 * Builds the game's sounds from arithmetic instead of recordings. Each factory hands later() a
 * recipe that runs when the clip's samples are first read: it adds tones, filtered noise or both
 * to a silent mono buffer and returns the peak level wanted. Since the result is then scaled to
 * that peak, amplitudes inside a recipe matter only relative to each other. Melodic sounds go
 * through addTone(), often by way of addNotes(), while noisy ones are computed sample by sample
 * with Noise and LowPass. Seeds are fixed and random numbers are drawn in sequence, so reordering
 * the draws changes the sound.
 */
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

// Rounds rather than truncates, so a product that lands just under a whole number in float does
// not lose a frame.
size_t framesFor(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

Buffer silence(float seconds) { return Buffer(framesFor(seconds), 0.0f); }

// Equal temperament: note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz and 57
// gives 220 Hz.
float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

/// Repeatable noise: every run gets the same clips.
class Noise {
public:
    // A zero state would stay zero through every shift and xor, so seed 0 becomes 1.
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) / 2147483648.0f - 1.0f;
    }
    // Moves next() from -1..1 to 0..1 before scaling; a draw of 0 gives the midpoint, so
    // uniform(0.12, 0.9) returns 0.51.
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    uint32_t s_;
};

/// One-pole low-pass; cutoff in Hz.
class LowPass {
public:
    float operator()(float x, float cutoff) {
        // Worked out per sample so that callers can sweep the cutoff, as crash() does. The floor
        // of 1 Hz keeps the coefficient above zero. The output is remembered between calls, so
        // each stream of samples needs a filter of its own.
        const float a = 1.0f - std::exp(-kTwoPi * std::max(cutoff, 1.0f) / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

// Band-limited step correction, so pulse waves do not alias into a fizz.
float polyBlep(float t, float dt) {
    // t is the phase and dt the phase step per sample. Within one sample after the edge the
    // correction runs from -1 to 0, and within one sample before it from 0 to 1. Added to a jump
    // from -1 to 1, both sides meet at 0.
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
        // The falling edge lies at phase == duty, so the phase is shifted to put that edge at 0,
        // and the correction is subtracted because the step goes down. With duty 0.25, phase 0.25
        // becomes 1.0 and wraps to 0.
        float p2 = phase + 1.0f - duty;
        p2 -= std::floor(p2);
        v -= polyBlep(p2, dt);
        // A narrow pulse sits off centre; take its mean out so notes do not thump.
        return v - (2.0f * duty - 1.0f);
    }
    }
    return 0.0f;
}

// One note with its envelope: up to full level during the attack, down to `sustain` over the
// decay, held, then faded out over the last `release` seconds. Recipes often add a tone, change a
// few fields and add it again as the next note or a second layer.
struct Tone {
    float start = 0;      ///< s
    float length = 0.1f;  ///< s, release included
    float hz = 440;
    float hzEnd = 0;      ///< glide target (exponential), 0: none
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
            // Modulo rather than one subtraction, so a tone longer than the whole buffer still
            // lands inside it.
            idx %= n;
        }
        const float s = static_cast<float>(i) / kRate;
        float env;
        // Strict comparisons skip a stage of zero length, so neither division meets a zero attack
        // or decay.
        if (s < t.attack) env = s / t.attack;
        else if (s < t.attack + t.decay) env = 1.0f - (1.0f - t.sustain) * (s - t.attack) / t.decay;
        else env = t.sustain;
        const float untilEnd = t.length - s;
        // The release multiplies the level reached so far instead of replacing it, so a note short
        // enough to end during its decay still fades smoothly to zero.
        if (untilEnd < t.release) env *= std::max(0.0f, untilEnd / t.release);
        float hz = t.hz;
        // Equal times cover equal musical intervals: a glide from 300 to 1100 Hz passes about 574
        // Hz halfway, not 700.
        if (t.hzEnd > 0) hz = t.hz * std::pow(t.hzEnd / t.hz, s / t.length);
        // The depth swings both ways: 0.6 semitones moves the pitch by about 3.5 percent up and
        // down.
        if (t.vibratoDepth > 0) hz *= std::pow(2.0f, t.vibratoDepth / 12.0f * std::sin(kTwoPi * t.vibratoHz * s));
        const float dt = hz / kRate;
        b[idx] += t.amp * env * oscillator(t.wave, phase, dt, t.duty);
        // The phase is accumulated rather than computed as hz times s, since a changing pitch
        // would make that product jump. Wrapping it keeps it in the 0..1 range that oscillator()
        // works on.
        phase += dt;
        phase -= std::floor(phase);
    }
}

/// A mono clip of `seconds` whose samples `fill` writes into silence when they
/// are first read; `fill` gives the level the loudest sample is scaled to.
AudioClipPtr later(const char* name, float seconds, std::function<float(Buffer&)> fill) {
    // Its length without making a buffer of it: the music alone is megabytes.
    const int frames = static_cast<int>(framesFor(seconds));
    // The frame count announced here and the buffer made later both come from `seconds`, so they
    // agree. The recipe may run on the audio system's worker thread; it therefore captures by
    // value and keeps its noise, filters and notes in locals.
    return std::make_shared<const AudioClip>(name, ClipFactory::kSampleRate, 1, frames, [seconds, fill] {
        Buffer b = silence(seconds);
        const float target = fill(b);
        float peak = 0;
        for (float s : b) peak = std::max(peak, std::fabs(s));
        // An all-silent buffer is left alone, which avoids dividing by zero. With a peak of 1.8
        // and a target of 0.9, every sample is halved.
        if (peak > 0)
            for (float& s : b) s *= target / peak;
        return b;
    });
}

// The level is down to about 37 percent after `tau` seconds and 5 percent after three times that.
float expDecay(float s, float tau) { return std::exp(-s / tau); }

} // namespace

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
        // The first pass just brings the filter to the state it has at the end of the buffer. The
        // second stores its output, so the last sample leads smoothly into the first.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < n; ++i) {
                float y = lp(rumble[i], 220.0f);
                if (pass == 1) rumble[i] = y;
            }
        for (int i = 0; i < n; ++i) {
            const float s = static_cast<float>(i) / kRate;
            float v = 0;
            // The throb below is also a whole number of hertz. A fractional frequency in either
            // place would end the second mid-cycle and make the loop click.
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
            // The noise does not begin at zero, so a ramp of 0.4 ms softens the start. At the end
            // of the clip the tone has decayed for seven time constants, to about a thousandth,
            // and needs no fade.
            const float onset = std::min(1.0f, s / 0.0004f);
            b[i] = onset * (std::sin(kTwoPi * 1900.0f * s) * expDecay(s, 0.005f) +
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
            // The smallest of three wins: full level, a 4 ms fade-in and a 10 ms fade-out. At
            // 0.065 s the fade-out gives 0.005 / 0.01 = 0.5.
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
        // These times are drawn before the sample loop from the same generator, so changing their
        // number also changes all the noise that follows.
        for (float& k : knocks) k = noise.uniform(0.12f, 0.9f);
        float thumpPhase = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            const float s = static_cast<float>(i) / kRate;
            const float onset = std::min(1.0f, s / 0.002f);
            const float n = noise.next();
            // The cutoff falls with time, dulling the noise as it fades: 2650 Hz at the start,
            // about 1070 Hz after 0.25 s, and towards 150 Hz later.
            float v = body(n, 2500.0f * expDecay(s, 0.25f) + 150.0f) * 2.2f * expDecay(s, 0.32f);
            v += grit(n, 7000.0f) * 0.5f * expDecay(s, 0.06f);
            // Sums the falling frequency, from 105 Hz towards 35 Hz, so the thump drops in pitch
            // without breaks in the wave.
            thumpPhase += (70.0f * expDecay(s, 0.2f) + 35.0f) / kRate;
            v += std::sin(kTwoPi * thumpPhase) * 0.9f * expDecay(s, 0.16f);
            v += 0.12f * expDecay(s, 0.45f) *
                 (std::sin(kTwoPi * 523.0f * s) + std::sin(kTwoPi * 1187.0f * s) + 0.6f * std::sin(kTwoPi * 2133.0f * s));
            // Each knock is silent until its time, then reuses this sample's noise as a burst that
            // is down to 37 percent after 15 ms.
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
            // Bubbles end by 0.81 s at the latest, inside the 1.1 s clip, so none is cut off. The
            // start is drawn first because the amplitude depends on it: one at 0.5 s gets half its
            // drawn level.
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
        // Starts exactly where the first note ends and keeps its wave, duty and amplitude. It ends
        // at 0.445 s, just inside the clip.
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
            // Notes start 65 ms apart but last 90 ms, so neighbours overlap by 25 ms. The last
            // starts at 0.195 s and rings for the remaining 0.405 s.
            t.length = k == 3 ? 0.6f - t.start : 0.09f;
            t.hz = midiHz(notes[k]);
            t.amp = 0.5f;
            t.wave = Wave::Triangle;
            t.decay = k == 3 ? 0.3f : 0.05f;
            t.sustain = k == 3 ? 0.15f : 0.6f;
            t.release = k == 3 ? 0.1f : 0.02f;
            addTone(b, t);
            // The same note again an octave higher, as a thin, quiet pulse that brightens the
            // triangle. Timing and envelope carry over, so the layers stay together.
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
        // Begins 40 ms before the bloop ends, so there is no gap between them, and stops exactly
        // at the end of the clip.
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
    float beat;    ///< start, in steps
    float steps;   ///< length, in steps
    float midi;
};

// `voice` is a template whose start, length and pitch are replaced for each note. Its envelope
// times stay in seconds, so a different step length does not stretch them. With steps of 0.12 s, a
// note at beat 6 lasting 8 steps sounds from 0.72 to 1.68 s.
void addNotes(Buffer& b, const std::vector<Note>& notes, float stepSeconds, Tone voice, bool wrap = false) {
    for (const Note& n : notes) {
        Tone t = voice;
        t.start = n.beat * stepSeconds;
        t.length = n.steps * stepSeconds;
        t.hz = midiHz(n.midi);
        addTone(b, t, wrap);
    }
}

} // namespace

AudioClipPtr ClipFactory::levelComplete() {
    const float step = 0.12f;
    // The score fills 14 steps, or 1.68 s; the extra 0.3 s leaves silence after it. Lengthening
    // the tune means raising the 14 as well, or its end is cut off.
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
            // The first three notes leave a 20 ms gap before the next; the last starts at 0.9 s
            // and fills the remaining second.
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
            // Doubles the note an octave lower with a triangle, keeping the envelope and any
            // vibrato.
            t.wave = Wave::Triangle;
            t.amp = 0.5f;
            t.hz *= 0.5f;
            addTone(b, t);
        }
        return 0.7f;
    });
}

AudioClipPtr ClipFactory::backgroundMusic() {
    // 16 s: eight bars of 4/4 at 120 bpm over C G Am F | C G F G. Steps are
    // eighth notes; every tail wraps around to the start, so the loop is seamless.
    const float step = 0.25f;
    const int bars = 8;
    return later(AudioLibrary::kMusic, step * 8 * bars, [=](Buffer& b) {

        const float roots[bars] = {48, 43, 45, 41, 48, 43, 41, 43};
        const bool minor[bars] = {false, false, true, false, false, false, false, false};

        // Melody: -1 holds the note before.
        const int melody[bars][8] = {
            {76, -1, 79, -1, 84, -1, 79, 76}, {74, -1, 79, -1, 83, -1, 79, 74},
            {72, -1, 76, -1, 81, -1, 79, 76}, {77, 76, 74, 72, 74, -1, -1, -1},
            {76, -1, 79, -1, 84, -1, 86, 84}, {83, -1, 79, -1, 74, -1, 79, -1},
            {81, -1, 77, -1, 72, 74, 77, 81}, {79, -1, -1, -1, 74, -1, 71, -1},
        };
        std::vector<Note> lead, bass, arp;
        for (int bar = 0; bar < bars; ++bar) {
            for (int s = 0; s < 8; ++s) {
                const int m = melody[bar][s];
                if (m < 0) continue;
                // Counts the holds after the note: the opening 76 is followed by one -1 and lasts
                // two steps. The count stops at the bar line, so a -1 in a bar's first slot would
                // be a rest, not a tie.
                int len = 1;
                while (s + len < 8 && melody[bar][s + len] == -1) ++len;
                lead.push_back({static_cast<float>(bar * 8 + s), static_cast<float>(len), static_cast<float>(m)});
            }
            const float root = roots[bar];
            // The bass alternates between the root on even steps and its octave on odd ones.
            for (int s = 0; s < 8; ++s)
                bass.push_back({static_cast<float>(bar * 8 + s), 1, root + (s % 2 ? 12.0f : 0.0f)});
            const float third = minor[bar] ? 3.0f : 4.0f;
            const float chord[4] = {0, third, 7, 12};
            // Sixteen half-steps per bar run through root, third, fifth and octave, one octave
            // above the bass root. The minor bar on 45 gives 57, 60, 64, 69.
            for (int s = 0; s < 16; ++s)
                arp.push_back({bar * 8 + s * 0.5f, 0.5f, root + 12 + chord[s % 4]});
        }

        Tone leadVoice;
        leadVoice.wave = Wave::Pulse;
        leadVoice.duty = 0.25f;
        leadVoice.amp = 0.32f;
        leadVoice.decay = 0.12f;
        leadVoice.sustain = 0.55f;
        leadVoice.release = 0.04f;
        leadVoice.vibratoHz = 5.5f;
        leadVoice.vibratoDepth = 0.08f;
        addNotes(b, lead, step, leadVoice, true);

        Tone bassVoice;
        bassVoice.wave = Wave::Triangle;
        bassVoice.amp = 0.45f;
        bassVoice.decay = 0.1f;
        bassVoice.sustain = 0.7f;
        bassVoice.release = 0.03f;
        addNotes(b, bass, step, bassVoice, true);

        Tone arpVoice;
        arpVoice.wave = Wave::Pulse;
        arpVoice.duty = 0.125f;
        arpVoice.amp = 0.09f;
        arpVoice.decay = 0.06f;
        arpVoice.sustain = 0.3f;
        arpVoice.release = 0.02f;
        addNotes(b, arp, step, arpVoice, true);

        // Drums: kick on 1 and 3, snare on 2 and 4, a closed hat on every eighth.
        Noise noise(0xD4B5);
        const int n = static_cast<int>(b.size());
        // Calls `sample` once per frame in time order, which the callers rely on: their phases and
        // filters advance with each call. The modulo keeps every write inside the buffer.
        auto hit = [&](float at, float seconds, auto&& sample) {
            const int first = static_cast<int>(std::lround(at * kRate));
            const int count = static_cast<int>(seconds * kRate);
            for (int i = 0; i < count; ++i) b[(first + i) % n] += sample(static_cast<float>(i) / kRate);
        };
        // Hats and snares draw from one noise generator, so changing the length of either alters
        // the noise of the hits after it.
        for (int e = 0; e < bars * 8; ++e) {
            const float at = e * step;
            // A fresh filter for each hit makes it start from the same state. Subtracting the
            // low-passed noise from the noise leaves the high part.
            LowPass hatLp;
            hit(at, 0.05f, [&](float s) {
                const float x = noise.next();
                return (x - hatLp(x, 6000.0f)) * 0.12f * expDecay(s, 0.012f);
            });
            // Two eighths make a beat, so a remainder of 0 falls on beats 1 and 3, and 2 on beats
            // 2 and 4.
            if (e % 4 == 0) {
                float phase = 0;
                hit(at, 0.2f, [&](float s) {
                    // The kick's pitch drops from 140 Hz towards 50 Hz, passing about 83 Hz after
                    // 30 ms.
                    phase += (50.0f + 90.0f * expDecay(s, 0.03f)) / kRate;
                    return std::sin(kTwoPi * phase) * 0.6f * expDecay(s, 0.07f);
                });
            } else if (e % 4 == 2) {
                LowPass snLp;
                hit(at, 0.18f, [&](float s) {
                    const float x = noise.next();
                    return (snLp(x, 4000.0f) * 0.35f + 0.12f * std::sin(kTwoPi * 190.0f * s)) * expDecay(s, 0.05f);
                });
            }
        }
        return 0.5f;
    });
}

} // namespace curbside
