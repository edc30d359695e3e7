/*
 * Synthesises the town's looping background sound and wires it, with the effect clips, into the
 * scene's sound player; it also drives the engine note of each traffic vehicle. The ambience is
 * computed sample by sample, registered in AudioLibrary under its name and then fetched by that
 * name. The hum works apart from the player: it measures its own object's movement each frame and
 * turns the smoothed speed into pitch and volume. Both sides meet in MyAudioSettings, whose sound
 * effects switch mutes the hum.
 */
#include "content/gameplay/TownSounds.h"

#include <algorithm>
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
#include "platform/core/Time.h"
#include "platform/math/Math.h"

namespace curbside::content {

namespace {

constexpr int kRate = 22050;
constexpr float kSeconds = 12.0f;  // one loop

// A fixed sequence, so the town sounds the same every run.
struct Noise {
    // Must never be zero: the shifts and xors would then return zero for good.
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
        // Each stage moves a small fraction towards its input, so fast changes die away; the 2.4
        // gain below makes up for the level this loses.
        lp1 += (noise.next() - lp1) * 0.03f;
        lp2 += (lp1 - lp2) * 0.05f;
        // Whole cycles over the loop, so its end meets its start.
        const float swell = 0.75f + 0.25f * std::sin(2 * kPi * t * 2 / kSeconds);
        out[static_cast<size_t>(i)] = lp2 * 2.4f * swell;
    }
    // Birds: short rising-and-falling chirps in little runs, kept off the loop's seam.
    const float calls[][3] = {{1.1f, 3200, 3}, {3.4f, 2600, 2}, {5.9f, 3600, 4}, {8.2f, 2900, 2}, {10.3f, 3300, 3}};
    // Each row holds start second, base pitch in Hz and number of chirps. The third gives four
    // chirps, at 5.9, 6.06, 6.22 and 6.38 s, each gliding from 3600 Hz up to 4860 and back.
    for (const auto& c : calls) {
        for (int k = 0; k < static_cast<int>(c[2]); ++k) {
            const float start = c[0] + static_cast<float>(k) * 0.16f;
            const int i0 = static_cast<int>(start * kRate), len = static_cast<int>(0.09f * kRate);
            float phase = 0;
            for (int j = 0; j < len && i0 + j < n; ++j) {
                const float u = static_cast<float>(j) / static_cast<float>(len);
                const float f = c[1] * (1.0f + 0.35f * std::sin(kPi * u));
                // Summed step by step because the pitch changes within the chirp; computing the
                // angle from time alone would bend the glide.
                phase += 2 * kPi * f / kRate;
                // Zero at both ends, so a chirp starts and stops without a click.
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

}  // namespace

PlaySound* buildTownSoundPlayer(AudioSource* music, Transform* ears) {
    GameObject* ambience = createObject("TownAmbience");
    auto* src = ambience->addComponent<AudioSource>();
    src->clip = townAmbience();
    src->loop = true;
    src->volume = 0.45f;

    GameObject* o = createObject("SoundPlayer", ears);
    o->addComponent<MyAudioSettings>();
    auto* player = o->addComponent<PlaySound>();
    // Without music the list just stays empty.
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

std::unique_ptr<Component> TrafficHum::cloneSettings() const {
    auto c = std::make_unique<TrafficHum>(*this);
    c->source_ = nullptr;  // the copy finds its own object's at awake
    // The copied last position belongs to the original, so it must not count as a starting point.
    c->haveLast_ = false;
    c->speed_ = 0;
    return c;
}

void TrafficHum::awake() {
    auto* s = getComponent<AudioSource>();
    if (!s) s = gameObject().addComponent<AudioSource>();
    s->clip = AudioLibrary::get(AudioLibrary::kEngine);
    s->loop = true;
    s->spatialBlend = 1;
    // Update never rewrites the distances, so they must be set before awake; pitch and volume are
    // refreshed every frame.
    s->minDistance = minDistance;
    s->maxDistance = maxDistance;
    s->pitch = idlePitch;
    s->volume = volume;
    source_ = s;
}

void TrafficHum::update() {
    AudioSource* s = source_.get();
    if (!s) return;
    const Vec3 p = transform().position();
    const float dt = Time::deltaTime();
    // The first frame only records a position, and a zero time step keeps the old speed instead of
    // dividing by zero.
    if (haveLast_ && dt > 0) {
        const float now = Vec3::distance(p, last_) / dt;
        // Smoothed, so a car that stops at a probe winds down rather than cuts.
        speed_ += (std::min(now, 30.0f) - speed_) * std::min(1.0f, dt * 4.0f);
    }
    last_ = p;
    haveLast_ = true;
    // With the defaults, 8 m/s gives 0.55 + 0.4 = 0.95, and the cap is reached at 15 m/s.
    s->pitch = std::min(maxPitch, idlePitch + pitchPerSpeed * speed_);
    s->volume = volume * (0.66f + 0.34f * std::min(1.0f, speed_ / 8.0f));
    s->mute = MyAudioSettings::soundEffects != 1;
    // Started here rather than in awake, so a hum muted from the outset begins once effects are
    // switched on.
    if (!s->isClipPlaying() && !s->mute) s->play();
}

}  // namespace curbside::content
