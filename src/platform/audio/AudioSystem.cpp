#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace curbside {

namespace {

void putU32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void putU16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// A canonical 44-byte header of 16-bit stereo PCM holding `frames` frames.
void wavHeader(std::FILE* f, int rate, uint32_t frames) {
    const uint32_t data = frames * 4;
    std::fwrite("RIFF", 1, 4, f);
    putU32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putU32(f, 16);
    putU16(f, 1);  // PCM
    putU16(f, 2);
    putU32(f, static_cast<uint32_t>(rate));
    putU32(f, static_cast<uint32_t>(rate) * 4);
    putU16(f, 4);
    putU16(f, 16);
    std::fwrite("data", 1, 4, f);
    putU32(f, data);
}

}  // namespace

void AudioSystem::deviceCallback(void* user, unsigned char* stream, int len) {
    auto* self = static_cast<AudioSystem*>(user);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    self->mixer().render(reinterpret_cast<float*>(stream), frames);
    if (self->captureRate_ > 0) self->capture(reinterpret_cast<const float*>(stream), frames);
}

namespace {}  // namespace

AudioSystem::AudioSystem(bool headless) : AudioSystem(AudioSettings{.headless = headless}) {}

AudioSystem::AudioSystem(const AudioSettings& settings) : settings_(settings), mixer_(settings.sampleRate) {
    // The clips are made when first played (or heard by a test), not here.
    syncMaster();
    if (!settings_.captureFile.empty()) {
        captureOut_ = std::fopen(settings_.captureFile.c_str(), "wb");
        if (!captureOut_) {
            Log::error("cannot write the sound capture " + settings_.captureFile + ": " + std::strerror(errno));
        } else {
            // The header is written again with the length once the run ends.
            wavHeader(captureOut_, mixer_.sampleRate(), 0);
            captureRate_ = mixer_.sampleRate();
            // Without a device the frames are mixed on the frame clock for it.
            settings_.mixWithoutDevice = true;
        }
    }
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
    std::vector<AudioClipPtr> clips{AudioLibrary::get(AudioLibrary::kMenuMusic),
                                    AudioLibrary::get(AudioLibrary::kMusic)};
    for (const std::string& name : AudioLibrary::builtInNames())
        if (name != AudioLibrary::kMusic && name != AudioLibrary::kMenuMusic) clips.push_back(AudioLibrary::get(name));
    worker_ = std::thread([this, clips = std::move(clips)] {
        if (settings_.deviceDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(settings_.deviceDelayMs));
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
    // The capture is at the rate the device plays at (what was mixed before it opened is a few frames at most).
    if (captureRate_ > 0) captureRate_ = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    SDL_PauseAudioDevice(id, 0);
    device_.store(id);
    finishOpening(LogLevel::Info,
                  "audio: " + std::to_string(have.freq) + " Hz stereo, " + std::to_string(have.samples) +
                      "-frame buffer on " + (driver ? driver : "?"));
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
    // The start of every clip first (the music's first sections are what
    // plays first), then the music's later sections, long before they are due.
    for (const AudioClipPtr& c : clips) {
        if (stopWorking_) return;
        if (c) c->prepareStart();
    }
    for (const AudioClipPtr& c : clips) {
        if (stopWorking_) return;
        if (c) c->prepare();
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
    finishCapture();
    // Components that outlive us must not call back.
    sources_.clear();
    listeners_.clear();
}

void AudioSystem::capture(const float* samples, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(captureMutex_);
    captured_.insert(captured_.end(), samples, samples + static_cast<size_t>(frames) * 2);
}

void AudioSystem::writeCapture() {
    if (!captureOut_) return;
    std::vector<float> batch;
    {
        std::lock_guard<std::mutex> lock(captureMutex_);
        batch.swap(captured_);
    }
    std::vector<int16_t> pcm(batch.size());
    for (size_t i = 0; i < batch.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(batch[i], -1.0f, 1.0f) * 32767.0f));
    // Little-endian on every machine we build for, as the format wants.
    if (!pcm.empty()) std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), captureOut_);
    capturedFrames_ += static_cast<uint32_t>(pcm.size() / 2);
}

void AudioSystem::finishCapture() {
    if (!captureOut_) return;
    writeCapture();
    std::fseek(captureOut_, 0, SEEK_SET);
    wavHeader(captureOut_, captureRate_, capturedFrames_);
    if (std::fclose(captureOut_) != 0)
        Log::error("cannot write the sound capture " + settings_.captureFile + ": " + std::strerror(errno));
    captureOut_ = nullptr;
    captureRate_ = 0;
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

bool AudioSystem::listenerRight(Vec3& out) const {
    AudioListener* l = listener();
    if (!l) return false;
    out = l->transform().right();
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
            if (captureRate_ > 0) capture(lastFrame_.data(), frames);
        } else {
            mixer_.advance(frames);
        }
    }
    writeCapture();
    reapTemporaries();
}

}  // namespace curbside
