#pragma once
// The pieces the built-in clips are made of: repeatable noise, a filter,
// band-limited oscillators and enveloped tones. Shared by the effects
// (ClipFactory.cpp) and the music (MusicPieces.cpp); nothing outside audio/
// includes it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/ClipFactory.h"

namespace curbside::synth {

constexpr float kRate = static_cast<float>(ClipFactory::kSampleRate);
constexpr float kTwoPi = 6.28318530717958647692f;

using Buffer = std::vector<float>;

inline size_t framesFor(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

inline Buffer silence(float seconds) { return Buffer(framesFor(seconds), 0.0f); }

inline float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

inline float expDecay(float s, float tau) { return std::exp(-s / tau); }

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

enum class Wave { Sine, Triangle, Pulse };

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
void addTone(Buffer& b, const Tone& t, bool wrap = false);

struct Note {
    float beat;   ///< start, in steps
    float steps;  ///< length, in steps
    float midi;
};

/// Plays `notes` with `voice`, each note's start and length in steps of `stepSeconds`.
void addNotes(Buffer& b, const std::vector<Note>& notes, float stepSeconds, Tone voice, bool wrap = false);

/// A mono clip of `seconds` whose samples `fill` writes into silence when they
/// are first read; `fill` gives the level the loudest sample is scaled to.
AudioClipPtr later(const char* name, float seconds, const std::function<float(Buffer&)>& fill);

}  // namespace curbside::synth
