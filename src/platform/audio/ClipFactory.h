#pragma once
// Synthesis of the built-in clips: small, deterministic (the same samples on
// every run) and normalised so that no clip clips.
#include "platform/audio/AudioClip.h"

namespace curbside {

class ClipFactory {
public:
    static constexpr int kSampleRate = 44100;

    static AudioClipPtr engineHum();
    static AudioClipPtr buttonClick();
    static AudioClipPtr sensorBeep();
    static AudioClipPtr crash();
    static AudioClipPtr splash();
    static AudioClipPtr coin();
    static AudioClipPtr fuelGain();
    static AudioClipPtr balloonGain();
    static AudioClipPtr levelComplete();
    static AudioClipPtr levelFailed();
    /// The levels' music: eight sections of eight bars, 124 s before it repeats.
    static AudioClipPtr backgroundMusic();
    /// The menu's: slower and lighter, seven sections, 140 s.
    static AudioClipPtr menuMusic();
};

}  // namespace curbside
