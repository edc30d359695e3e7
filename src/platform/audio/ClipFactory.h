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
    static AudioClipPtr backgroundMusic();
};

} // namespace curbside
