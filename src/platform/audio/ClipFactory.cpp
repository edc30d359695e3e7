#include "platform/audio/ClipFactory.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/ClipSynth.h"

namespace curbside {

using namespace synth;

namespace {

// A figure of four notes `gap` apart, `length` long but the last, which is
// held to `end` (s); `doubling` turns each note into the one played with it.
template <class Doubling>
void addFigure(Buffer& b, const float (&notes)[4], float gap, float length, float end, const Tone& shortNote,
               const Tone& lastNote, Doubling doubling) {
    for (int k = 0; k < 4; ++k) {
        Tone t = k == 3 ? lastNote : shortNote;
        t.start = gap * k;
        t.length = k == 3 ? end - t.start : length;
        t.hz = midiHz(notes[k]);
        addTone(b, t);
        doubling(t);
        addTone(b, t);
    }
}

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
        // Two notes of a half-volume square wave, a Tone's default voice.
        const Tone tones[] = {
            // B5: short, held bright
            {.length = 0.075f, .hz = midiHz(83), .sustain = 0.8f, .release = 0.005f},
            // E6: straight after, ringing out
            {.start = 0.075f, .length = 0.37f, .hz = midiHz(88), .decay = 0.3f, .sustain = 0.0f, .release = 0.05f},
        };
        for (const Tone& t : tones) addTone(b, t);
        return 0.45f;
    });
}

AudioClipPtr ClipFactory::fuelGain() {
    // A quick rising arpeggio, C major into the octave.
    return later(AudioLibrary::kFuel, 0.6f, [=](Buffer& b) {
        const float notes[] = {72, 76, 79, 84};
        // C, E and G short on a triangle; the top C rings on
        const Tone shortNote{.amp = 0.5f, .wave = Wave::Triangle, .decay = 0.05f, .sustain = 0.6f, .release = 0.02f};
        const Tone lastNote{.amp = 0.5f, .wave = Wave::Triangle, .decay = 0.3f, .sustain = 0.15f, .release = 0.1f};
        // each doubled an octave up by a thin, quiet pulse
        addFigure(b, notes, 0.065f, 0.09f, 0.6f, shortNote, lastNote, [](Tone& t) {
            t.wave = Wave::Pulse;
            t.duty = 0.25f;
            t.amp = 0.12f;
            t.hz *= 2.0f;
        });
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
        // G, F sharp, F on a pulse; the E held, wavering
        const Tone step{
            .amp = 0.35f, .wave = Wave::Pulse, .duty = 0.4f, .decay = 0.15f, .sustain = 0.55f, .release = 0.04f};
        Tone last = step;
        last.release = 0.35f;
        last.vibratoHz = 6.0f;
        last.vibratoDepth = 0.35f;
        // each doubled an octave down by a triangle
        addFigure(b, notes, 0.3f, 0.28f, 1.9f, step, last, [](Tone& t) {
            t.wave = Wave::Triangle;
            t.amp = 0.5f;
            t.hz *= 0.5f;
        });
        return 0.7f;
    });
}

}  // namespace curbside
