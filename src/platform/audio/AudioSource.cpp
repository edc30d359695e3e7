/*
 * Turns a component's fields into mixer voices: one for the clip, and one for each one-shot on top
 * of it. Enabling finds the AudioSystem and registers there; until then, and after release(),
 * system_ is null and the playing calls return early. params() gathers gain, pan, pitch and pause
 * state whenever a voice starts, and syncToMixer() gathers them again each frame for the voices
 * still active. Voices are known only by id, so ended ones are noticed by asking the mixer.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/UserSettings.h"

namespace curbside {

AudioSource::~AudioSource() { release(); }

// The copied ids name the original's voices. Left in place, they would let the clone stop or alter
// sounds it does not own.
std::unique_ptr<Component> AudioSource::cloneSettings() const {
    std::unique_ptr<AudioSource> c(new AudioSource(*this));
    c->system_ = nullptr;
    c->voice_ = 0;
    c->oneShots_.clear();
    c->paused_ = false;
    c->destroyWhenDone_ = false;
    return c;
}

void AudioSource::onEnable() {
    if (!Engine::hasCurrent()) return;
    system_ = Engine::current().system<AudioSystem>();
    if (!system_) return;
    system_->addSource(this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { release(); }
void AudioSource::onDestroy() { release(); }

// stop() has to come before system_ is cleared, as it does nothing without it. Disabling,
// destroying and the destructor all end here, and the null check makes the repeats harmless.
void AudioSource::release() {
    if (!system_) return;
    stop();
    system_->removeSource(this);
    system_ = nullptr;
}

float AudioSource::sourceGain() const {
    if (mute) return 0.0f;
    const UserSettings& us = UserSettings::current();
    float g =
        std::clamp(volume, 0.0f, 1.0f) * std::clamp((music ? us.musicVolume : us.effectsVolume) / 100.0f, 0.0f, 1.0f);
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    Vec3 ear;
    // With no listener there is no distance to measure, so a 3D source keeps its full gain.
    if (blend > 0 && system_ && system_->listenerPosition(ear)) {
        const float d = Vec3::distance(ear, transform().position());
        float roll = 1.0f;
        // Halfway between 5 and 100 metres, at 52.5, roll is 1 - 47.5 / 95 = 0.5; a blend of 0.5
        // then scales the gain by 0.5 + 0.25 = 0.75. Testing maxDistance first means that limits
        // set the wrong way round give full gain up to maxDistance and silence beyond it.
        if (d >= maxDistance) roll = 0.0f;
        else if (d > minDistance) roll = 1.0f - (d - minDistance) / std::max(1e-3f, maxDistance - minDistance);
        g *= (1.0f - blend) + blend * roll;
    }
    return g;
}

float AudioSource::stereoPan() const {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    Vec3 ear, right;
    if (blend <= 0 || !system_ || !system_->listenerPosition(ear) || !system_->listenerRight(right)) return 0.0f;
    const Vec3 d = transform().position() - ear;
    const float dist = d.length();
    // At the listener's own position there is no bearing, and the division below would be by zero.
    if (dist < 1e-4f) return 0.0f;
    // The sine of the bearing: full to one side when level with an ear;
    // within a metre of the listener it eases to the middle, so nothing
    // flips from ear to ear as it passes through the head.
    const float side = Vec3::dot(d, right) / dist;
    // Directly to the right at half a metre, with blend 1 and maxPan 0.8, the pan is 1 * 0.5 * 0.8
    // = 0.4; from one metre outwards it is 0.8.
    const float near = std::min(1.0f, dist);
    return std::clamp(side * near * blend * std::clamp(maxPan, 0.0f, 1.0f), -1.0f, 1.0f);
}

Mixer::VoiceParams AudioSource::params() const {
    Mixer::VoiceParams p;
    p.gain = sourceGain();
    p.pan = stereoPan();
    p.pitch = std::clamp(pitch, 0.0f, 3.0f);
    p.loop = loop;
    p.paused = paused_;
    return p;
}

void AudioSource::play() {
    if (!system_) return;
    Mixer& m = system_->mixer();
    m.stop(voice_);
    voice_ = 0;
    // Cleared before params() reads it, or the new voice would start paused.
    paused_ = false;
    if (clip) voice_ = m.play(clip, params());
    syncToMixer();  // one-shots paused with the source sound again
}

void AudioSource::pause() {
    if (!system_ || paused_) return;
    paused_ = true;
    syncToMixer();
}

void AudioSource::unPause() {
    if (!system_ || !paused_) return;
    paused_ = false;
    syncToMixer();
}

void AudioSource::stop() {
    if (!system_) return;
    Mixer& m = system_->mixer();
    m.stop(voice_);
    voice_ = 0;
    for (auto& o : oneShots_) m.stop(o.id);
    oneShots_.clear();
    paused_ = false;
}

// params() carries the paused state along, so a one-shot started on a paused source waits until
// unPause() or play().
void AudioSource::playOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!system_ || !oneShot) return;
    const float scale = std::max(0.0f, volumeScale);
    Mixer::VoiceParams p = params();
    p.gain *= scale;
    p.loop = false;
    // The scale is kept beside the id because syncToMixer() works the gain out afresh each frame
    // and has to apply it again.
    if (Mixer::VoiceId id = system_->mixer().play(std::move(oneShot), p)) oneShots_.push_back({id, scale});
}

bool AudioSource::isClipPlaying() const { return system_ && !paused_ && system_->mixer().isActive(voice_); }

bool AudioSource::isPlaying() const {
    if (!system_ || paused_) return false;
    const Mixer& m = system_->mixer();
    if (m.isActive(voice_)) return true;
    for (auto& o : oneShots_)
        if (m.isActive(o.id)) return true;
    return false;
}

// Unlike isPlaying(), this ignores paused_, so a temporary object whose sound is merely paused is
// not destroyed by the AudioSystem.
bool AudioSource::finished() const {
    if (!system_) return true;
    const Mixer& m = system_->mixer();
    if (m.isActive(voice_)) return false;
    for (auto& o : oneShots_)
        if (m.isActive(o.id)) return false;
    return true;
}

float AudioSource::time() const {
    if (!system_) return 0.0f;
    double p = system_->mixer().position(voice_);
    return p < 0 ? 0.0f : static_cast<float>(p);
}

float AudioSource::effectiveVolume() const {
    if (!isPlaying() || AudioListener::pause) return 0.0f;
    return sourceGain() * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

// Ids of ended voices are dropped before the rest are updated. A source gain of 0.5 with a
// one-shot scale of 0.4 sends 0.2 for that voice.
void AudioSource::syncToMixer() {
    if (!system_) return;
    Mixer& m = system_->mixer();
    const Mixer::VoiceParams p = params();
    if (voice_) {
        if (m.isActive(voice_)) m.update(voice_, p);
        else voice_ = 0;
    }
    std::erase_if(oneShots_, [&](const OneShot& o) { return !m.isActive(o.id); });
    for (auto& o : oneShots_) {
        Mixer::VoiceParams q = p;
        q.gain *= o.scale;
        q.loop = false;
        m.update(o.id, q);
    }
}

GameObject* AudioSource::playClipAtPoint(AudioClipPtr clip, Vec3 position, float volume) {
    if (!clip || clip->empty() || !Engine::hasCurrent()) return nullptr;
    Engine& e = Engine::current();
    if (!e.system<AudioSystem>()) return nullptr;
    GameObject* obj = e.createObject("One shot audio");
    obj->transform().setPosition(position);
    AudioSource* src = obj->addComponent<AudioSource>();
    src->clip = std::move(clip);
    src->volume = volume;
    src->spatialBlend = 1;
    // A source that has not woken is not registered yet, so the AudioSystem cannot take it for
    // finished before it has started.
    src->destroyWhenDone_ = true;
    // Inside a scene build the source wakes later; let it start itself then.
    if (src->isActiveAndEnabled()) src->play();
    else src->playOnAwake = true;
    return obj;
}

}  // namespace curbside
