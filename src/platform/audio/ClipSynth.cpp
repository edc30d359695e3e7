/*
 * Sums enveloped oscillator tones into a float buffer and wraps that work in a clip that renders
 * on demand. Notes given in steps become tones in seconds, and each is added to what the buffer
 * already holds, so overlapping tones may pass 1. The peak scaling in later() brings the finished
 * sum to its level.
 */
#include "platform/audio/ClipSynth.h"

#include <memory>

namespace curbside::synth {

namespace {

// Band-limited step correction, so pulse waves do not alias into a fizz.
float polyBlep(float t, float dt) {
    // The correction spans one sample either side of the jump at phase 0: here, just after it, it
    // climbs from -1 to 0; just before, from 0 to 1.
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

float oscillator(Wave w, float phase, float dt, float duty) {
    switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Pulse: {
        float v = phase < duty ? 1.0f : -1.0f;
        v += polyBlep(phase, dt);
        // Phase measured from the falling edge: with duty 0.25, phase 0.25 gives 0.
        float p2 = phase + 1.0f - duty;
        p2 -= std::floor(p2);
        v -= polyBlep(p2, dt);
        // A narrow pulse sits off centre; take its mean out so notes do not thump.
        return v - (2.0f * duty - 1.0f);
    }
    }
    return 0.0f;
}

}  // namespace

void addTone(Buffer& b, const Tone& t, bool wrap) {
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
        // A zero attack or decay skips its branch, so neither divides by zero.
        if (s < t.attack) env = s / t.attack;
        else if (s < t.attack + t.decay) env = 1.0f - (1.0f - t.sustain) * (s - t.attack) / t.decay;
        else env = t.sustain;
        const float untilEnd = t.length - s;
        if (untilEnd < t.release) env *= std::max(0.0f, untilEnd / t.release);
        float hz = t.hz;
        // Equal times give equal ratios: 300 to 1100 Hz passes about 574 Hz halfway.
        if (t.hzEnd > 0) hz = t.hz * std::pow(t.hzEnd / t.hz, s / t.length);
        if (t.vibratoDepth > 0) hz *= std::pow(2.0f, t.vibratoDepth / 12.0f * std::sin(kTwoPi * t.vibratoHz * s));
        const float dt = hz / kRate;
        b[idx] += t.amp * env * oscillator(t.wave, phase, dt, t.duty);
        // Accumulated, not computed from s, so glides and vibrato bend the pitch without a jump in
        // the wave.
        phase += dt;
        phase -= std::floor(phase);
    }
}

void addNotes(Buffer& b, const std::vector<Note>& notes, float stepSeconds, Tone voice, bool wrap) {
    for (const Note& n : notes) {
        Tone t = voice;
        t.start = n.beat * stepSeconds;
        t.length = n.steps * stepSeconds;
        t.hz = midiHz(n.midi);
        addTone(b, t, wrap);
    }
}

AudioClipPtr later(const char* name, float seconds, const std::function<float(Buffer&)>& fill) {
    // Its length without making a buffer of it: the music alone is megabytes.
    const int frames = static_cast<int>(framesFor(seconds));
    // The lambda outlives this call, so it holds copies of seconds and fill.
    return std::make_shared<const AudioClip>(name, ClipFactory::kSampleRate, 1, frames, [seconds, fill] {
        Buffer b = silence(seconds);
        const float target = fill(b);
        float peak = 0;
        for (float s : b) peak = std::max(peak, std::fabs(s));
        // Quiet buffers are raised too; an all-zero one stays as it is, avoiding a division by
        // zero.
        if (peak > 0)
            for (float& s : b) s *= target / peak;
        return b;
    });
}

}  // namespace curbside::synth
