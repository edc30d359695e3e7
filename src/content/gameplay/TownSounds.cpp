#include "content/gameplay/TownSounds.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/audio/MyAudioSettings.h"
#include "game/audio/PlaySound.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace curbside::content {

namespace {

constexpr int kRate = 22050;
constexpr float kSeconds = 12.0f;  // one loop

// A fixed sequence, so the town sounds the same every run.
struct Noise {
    uint32_t state = 0x2545f491u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
    }
};

constexpr int kFrames = static_cast<int>(kRate * kSeconds);

std::vector<float> synthesiseAmbience() {
    const int n = kFrames;
    std::vector<float> out(static_cast<size_t>(n));
    Noise noise;
    // Breeze and far traffic: noise through two gentle low-pass stages, swelling slowly.
    float lp1 = 0, lp2 = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        lp1 += (noise.next() - lp1) * 0.03f;
        lp2 += (lp1 - lp2) * 0.05f;
        // Whole cycles over the loop, so its end meets its start.
        const float swell = 0.75f + 0.25f * std::sin(2 * kPi * t * 2 / kSeconds);
        out[static_cast<size_t>(i)] = lp2 * 2.4f * swell;
    }
    // Birds: short rising-and-falling chirps in little runs, kept off the loop's seam.
    const float calls[][3] = {{1.1f, 3200, 3}, {3.4f, 2600, 2}, {5.9f, 3600, 4}, {8.2f, 2900, 2}, {10.3f, 3300, 3}};
    for (const auto& c : calls) {
        for (int k = 0; k < static_cast<int>(c[2]); ++k) {
            const float start = c[0] + static_cast<float>(k) * 0.16f;
            const int i0 = static_cast<int>(start * kRate), len = static_cast<int>(0.09f * kRate);
            float phase = 0;
            for (int j = 0; j < len && i0 + j < n; ++j) {
                const float u = static_cast<float>(j) / static_cast<float>(len);
                const float f = c[1] * (1.0f + 0.35f * std::sin(kPi * u));
                phase += 2 * kPi * f / kRate;
                const float env = std::sin(kPi * u);
                out[static_cast<size_t>(i0 + j)] += 0.16f * env * env * std::sin(phase);
            }
        }
    }
    return out;
}

AudioClipPtr townAmbience() {
    // Made when first heard, as the built-in clips are: a run without sound never pays for it.
    if (!AudioLibrary::has(kTownAmbienceClip))
        AudioLibrary::add(kTownAmbienceClip,
                          std::make_shared<const AudioClip>(kTownAmbienceClip, kRate, 1, kFrames, synthesiseAmbience));
    return AudioLibrary::get(kTownAmbienceClip);
}

} // namespace

PlaySound* buildTownSoundPlayer(AudioSource* music, Transform* ears) {
    GameObject* ambience = createObject("TownAmbience");
    auto* src = ambience->addComponent<AudioSource>();
    src->clip = townAmbience();
    src->loop = true;
    src->volume = 0.45f;

    GameObject* o = createObject("SoundPlayer", ears);
    o->addComponent<MyAudioSettings>();
    auto* player = o->addComponent<PlaySound>();
    if (music) player->awakeAudioSources.emplace_back(music);
    player->PlaneAudioSources.emplace_back(src);
    player->buttonClickSound = AudioLibrary::get(AudioLibrary::kClick);
    player->explosionSound = AudioLibrary::get(AudioLibrary::kCrash);
    player->splashSound = AudioLibrary::get(AudioLibrary::kSplash);
    player->collectSound = AudioLibrary::get(AudioLibrary::kCoin);
    player->Gain_fuel = AudioLibrary::get(AudioLibrary::kFuel);
    player->Gain_baloon = AudioLibrary::get(AudioLibrary::kBalloon);
    player->mission_complete = AudioLibrary::get(AudioLibrary::kComplete);
    player->mission_failed = AudioLibrary::get(AudioLibrary::kFailed);
    return player;
}

} // namespace curbside::content
