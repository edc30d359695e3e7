// The music: pieces of several eight-bar sections, composed here.
//
// Each section has its own chords, arrangement and melody (drawn from its own
// seed), so a piece runs over two minutes before anything repeats. Sections
// are clips of their own, made on first read; they end on a bar line with
// every note let go, so they join end to end, and the last back to the first.
#include <array>
#include <span>
#include <string>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/ClipFactory.h"
#include "platform/audio/ClipSynth.h"

namespace curbside {

namespace {

using namespace synth;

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

// The accompaniment's voices, in the order they are mixed.
enum Voice { kBass, kPad, kArp, kCounter, kVoiceCount };

// How each accompaniment voice sounds; what a row leaves out stays as a Tone has it.
const Tone kVoices[kVoiceCount] = {
    // bass: a firm triangle on the chord's root, two octaves under the lead
    {.amp = 0.42f, .wave = Wave::Triangle, .decay = 0.1f, .sustain = 0.7f, .release = 0.03f},
    // pad: the chord held through the bar, swelling in and out with a slow shimmer
    {.amp = 0.1f,
     .wave = Wave::Triangle,
     .attack = 0.25f,
     .decay = 0.5f,
     .sustain = 0.8f,
     .release = 0.3f,
     .vibratoHz = 4.5f,
     .vibratoDepth = 0.05f},
    // arpeggio: a thin, short pulse running up the chord in sixteenths
    {.amp = 0.08f, .wave = Wave::Pulse, .duty = 0.125f, .decay = 0.06f, .sustain = 0.3f, .release = 0.02f},
    // counter-melody: the third, then the fifth, half a bar each, two octaves up
    {.amp = 0.16f, .wave = Wave::Triangle, .attack = 0.03f, .sustain = 0.6f, .release = 0.12f},
};

// lead: the section's melody; the piece gives its wave and loudness.
constexpr Tone kLeadVoice{
    .duty = 0.25f, .decay = 0.12f, .sustain = 0.55f, .release = 0.05f, .vibratoHz = 5.5f, .vibratoDepth = 0.08f};

using Parts = std::array<std::vector<Note>, kVoiceCount>;

// What each accompaniment voice plays in a section, bar by bar on its chords.
Parts accompaniment(const Piece& piece, const Section& sec) {
    Parts parts;
    std::vector<Note>& bass = parts[kBass];
    std::vector<Note>& pad = parts[kPad];
    std::vector<Note>& arp = parts[kArp];
    std::vector<Note>& counter = parts[kCounter];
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
    return parts;
}

AudioClipPtr sectionClip(std::string name, const Piece& piece, const Section& sec) {
    const float step = 30.0f / piece.bpm;  // an eighth note
    const float seconds = step * 64;
    const int frames = static_cast<int>(framesFor(seconds));
    return std::make_shared<const AudioClip>(std::move(name), ClipFactory::kSampleRate, 1, frames, [=] {
        Buffer b = silence(seconds);
        const Parts parts = accompaniment(piece, sec);
        for (int v = 0; v < kVoiceCount; ++v) addNotes(b, parts[v], step, kVoices[v]);
        if (sec.lead) {
            Tone leadVoice = kLeadVoice;
            leadVoice.wave = piece.leadWave;
            leadVoice.amp = piece.leadAmp;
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

AudioClipPtr piece(const char* name, const Piece& p, std::span<const Section> sections) {
    std::vector<AudioClipPtr> parts;
    for (size_t k = 0; k < sections.size(); ++k)
        parts.push_back(sectionClip(std::string(name) + "_" + std::to_string(k + 1), p, sections[k]));
    return std::make_shared<const AudioClip>(name, std::move(parts));
}

// Both pieces' sections in playing order, the levels' eight, then the menu's
// seven: the chords of the eight bars; the drums (0: none, 1: hats and a rim,
// 2: the whole kit); whether the lead, the arpeggio, the pad and the
// counter-melody play; the seed the section's melody is drawn from.
constexpr Section kSections[] = {
    {{I, V, vi, IV, I, V, vi, IV}, 1, false, true, true, false, 0x1001},   // levels 1: a light start, no tune yet
    {{I, V, vi, IV, I, V, IV, V}, 2, true, false, false, false, 0x1002},   // levels 2: the kit and the tune come in
    {{vi, IV, I, V, vi, IV, V, V}, 2, true, true, false, false, 0x1003},   // levels 3: from the minor, arpeggio back
    {{I, V, vi, IV, I, V, IV, V}, 2, true, false, false, true, 0x1004},    // levels 4: a counter-melody answers
    {{IV, V, iii, vi, ii, V, I, I}, 1, true, true, true, false, 0x1005},   // levels 5: the bridge, lighter drums
    {{ii, V, I, vi, ii, V, iii, V}, 2, true, true, false, false, 0x1006},  // levels 6: turns round ii and V
    {{vi, IV, I, V, vi, IV, V, V}, 2, true, true, false, true, 0x1007},    // levels 7: the fullest
    {{I, IV, I, V, vi, IV, V, I}, 2, true, false, true, false, 0x1008},    // levels 8: the close, home on I
    {{I, IV, I, V, I, IV, V, V}, 0, false, true, true, false, 0x2001},     // menu 1: no drums, no tune
    {{I, IV, vi, V, I, IV, V, I}, 1, true, false, true, false, 0x2002},    // menu 2: the tune over the pad
    {{vi, IV, I, V, vi, IV, ii, V}, 1, true, true, false, false, 0x2003},  // menu 3: from the minor, arpeggio
    {{IV, I, V, vi, IV, I, V, V}, 2, true, false, true, true, 0x2004},     // menu 4: the whole kit, the fullest
    {{ii, V, I, vi, ii, V, I, I}, 1, true, true, true, false, 0x2005},     // menu 5: lighter again
    {{I, iii, IV, V, I, iii, IV, I}, 2, true, true, false, true, 0x2006},  // menu 6: the kit and a counter-melody
    {{IV, V, I, vi, IV, V, I, I}, 0, true, false, true, false, 0x2007},    // menu 7: drums out, back to the start
};
constexpr int kLevelsSections = 8;

}  // namespace

AudioClipPtr ClipFactory::backgroundMusic() {
    // C major at 124 bpm: eight sections of 15.5 s, from a light start to a full close.
    const Piece p{124, 72, Wave::Pulse, 0.3f, 1.0f};
    return piece(AudioLibrary::kMusic, p, std::span(kSections).first(kLevelsSections));
}

AudioClipPtr ClipFactory::menuMusic() {
    // G major at 96 bpm, soft lead and light drums: seven sections of 20 s.
    const Piece p{96, 67, Wave::Triangle, 0.34f, 0.7f};
    return piece(AudioLibrary::kMenuMusic, p, std::span(kSections).subspan(kLevelsSections));
}

}  // namespace curbside
