#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace curbside {

namespace {

void deviceCallback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<AudioSystem*>(user);
    self->mixer().render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

} // namespace

AudioSystem::AudioSystem(bool headless) : AudioSystem(AudioSettings{.headless = headless}) {}

AudioSystem::AudioSystem(AudioSettings settings) : settings_(settings), mixer_(settings.sampleRate) {
    // The clips are made when first played (or heard by a test), not here.
    syncMaster();
    if (settings_.headless) {
        mixer_.setPrepareClips(settings_.mixWithoutDevice);
        return;
    }
#ifdef __EMSCRIPTEN__  // no threads: the browser opens its device at once, and makes clips on first play
    openDevice();
    reportDevice();
#else
    // Finding a device can take a good part of a second (sound servers that do
    // not answer, cards that are probed, a driver that is shut down again), so
    // it happens beside the window's start-up and the first frame never waits
    // for it. Until it is open, voices advance on the frame clock as without one.
    // Music first: it is the longest to make and the first to be played. The
    // library is looked up here: it belongs to the main thread.
    std::vector<AudioClipPtr> clips{AudioLibrary::get(AudioLibrary::kMusic)};
    for (const std::string& name : AudioLibrary::builtInNames())
        if (name != AudioLibrary::kMusic) clips.push_back(AudioLibrary::get(name));
    worker_ = std::thread([this, clips = std::move(clips)] {
        if (settings_.deviceDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settings_.deviceDelayMs));
        openDevice();
        if (hasDevice()) prepareClips(clips);
        // SDL keeps a thread's error text in storage it frees at exit only for
        // threads it made itself; this one is ours.
        SDL_TLSCleanup();
    });
#endif
}

void AudioSystem::openDevice() {
    // SDL_AudioInit rather than SDL_InitSubSystem: the latter counts its
    // subsystems (and the events one every subsystem shares) without a lock,
    // and the main thread starts video meanwhile.
    if (SDL_AudioInit(nullptr) != 0) {
        finishOpening(LogLevel::Warning, std::string("no sound: audio could not start: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = settings_.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(settings_.bufferFrames, 64, 8192));
    want.callback = &deviceCallback;
    want.userdata = this;
    // Format and channels are ours (SDL converts); the rate may be the device's.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        std::string why = std::string("no sound: no audio device could be opened: ") + SDL_GetError();
        // Off the main thread this may wait for the driver's own threads to end.
        SDL_AudioQuit();
        finishOpening(LogLevel::Warning, std::move(why));
        return;
    }
    mixer_.setSampleRate(have.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    SDL_PauseAudioDevice(id, 0);
    device_.store(id);
    finishOpening(LogLevel::Info, "audio: " + std::to_string(have.freq) + " Hz stereo, " +
                                      std::to_string(have.samples) + "-frame buffer on " + (driver ? driver : "?"));
}

void AudioSystem::finishOpening(LogLevel level, std::string line) {
    {
        std::lock_guard<std::mutex> lock(openingMutex_);
        openingLine_ = {level, std::move(line)};
        opened_ = true;
    }
    openingDone_.notify_all();
}

void AudioSystem::reportDevice() {
    if (reported_) return;
    LogLine line{LogLevel::Info, {}};
    {
        std::lock_guard<std::mutex> lock(openingMutex_);
        if (!opened_) return;
        line = std::move(openingLine_);
    }
    // The log belongs to the main thread.
    reported_ = true;
    Log::write(line.level, line.text);
}

void AudioSystem::waitForDevice() {
    if (settings_.headless) return;
    {
        std::unique_lock<std::mutex> lock(openingMutex_);
        openingDone_.wait(lock, [this] { return opened_; });
    }
    reportDevice();
}

void AudioSystem::prepareClips(const std::vector<AudioClipPtr>& clips) {
    for (const AudioClipPtr& c : clips) {
        if (stopWorking_) return;
        if (c) c->samples();
    }
}

AudioSystem::~AudioSystem() {
    stopWorking_ = true;
    if (worker_.joinable()) worker_.join();
    // The callback must be gone before the mixer it reads.
    if (const SDL_AudioDeviceID id = device_.exchange(0)) {
        SDL_CloseAudioDevice(id);
        SDL_AudioQuit();
    }
    // Components that outlive us must not call back.
    sources_.clear();
    listeners_.clear();
}

void AudioSystem::addSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::removeSource(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::addListener(AudioListener* l) {
    std::erase(listeners_, l);
    listeners_.push_back(l);
}

void AudioSystem::removeListener(AudioListener* l) { std::erase(listeners_, l); }

AudioListener* AudioSystem::listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

bool AudioSystem::listenerPosition(Vec3& out) const {
    AudioListener* l = listener();
    if (!l) return false;
    out = l->position();
    return true;
}

std::vector<AudioSource*> AudioSystem::playingSources() const {
    std::vector<AudioSource*> out;
    for (AudioSource* s : sources_)
        if (s->isPlaying()) out.push_back(s);
    return out;
}

void AudioSystem::syncMaster() {
    float v = AudioListener::volume;
    if (!std::isfinite(v)) v = 0;
    mixer_.setMaster(v, AudioListener::pause);
}

void AudioSystem::sync() {
    syncMaster();
    for (AudioSource* s : sources_) s->syncToMixer();
}

void AudioSystem::mix(float* out, int frames) {
    if (!hasDevice()) sync();
    mixer_.setPrepareClips(true);  // from now on something listens
    mixer_.render(out, frames);
}

void AudioSystem::reapTemporaries() {
    if (!Engine::hasCurrent()) return;
    Engine& e = Engine::current();
    // Copy: nothing here unregisters, but destroy() must not see a moving list.
    std::vector<AudioSource*> done;
    for (AudioSource* s : sources_)
        if (s->temporary() && s->finished()) done.push_back(s);
    for (AudioSource* s : done) e.destroy(&s->gameObject());
}

void AudioSystem::lateFrame() {
    reportDevice();
    sync();
    if (!hasDevice() && settings_.advanceWithFrames && Engine::hasCurrent()) {
        // Sound runs on real time, as a device would play it.
        frameCarry_ += static_cast<double>(Engine::current().unscaledDeltaTime()) * mixer_.sampleRate();
        const int frames = static_cast<int>(std::floor(frameCarry_));
        frameCarry_ -= frames;
        if (settings_.mixWithoutDevice) {
            lastFrame_.assign(static_cast<size_t>(frames) * 2, 0.0f);
            mixer_.render(lastFrame_.data(), frames);
        } else {
            mixer_.advance(frames);
        }
    }
    reapTemporaries();
}

} // namespace curbside
