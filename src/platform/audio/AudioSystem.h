#pragma once
// The audio service: the mixer, the sound device and the registry of live
// sources and listeners. Headless there is no device; the voices still
// advance by each frame's real time, so clips end on the game's clock, but
// nothing is mixed unless a test asks to hear it (mixWithoutDevice).
// Windowed, the device is opened on a thread of its own while the game
// starts; until it opens (or if it never does) sound runs as headless.
//
// Construction: engine.addSystem(std::make_unique<AudioSystem>(headless)).
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace curbside {

class AudioSource;
class AudioListener;

struct AudioSettings {
    bool headless = false;          ///< no device: mix without one
    int sampleRate = 48000;         ///< asked of the device; the device may choose another
    int bufferFrames = 1024;        ///< device buffer, frames
    bool advanceWithFrames = true;  ///< without a device: voices advance by each frame's real time
    bool mixWithoutDevice = false;  ///< and that time is mixed into lastFrameMix(), for tests that listen
    int deviceDelayMs = 0;  ///< with a device: the opening waits this long first, as a slow sound server would (tests)
    /// A WAV file (16-bit stereo) that gets every sample mixed, from the
    /// device or, without one, mixed on the frame clock as a device would
    /// have played it. Empty: none.
    std::string captureFile = {};
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(bool headless);
    explicit AudioSystem(const AudioSettings& settings = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// True when a sound device is open and pulling samples.
    bool hasDevice() const { return device_.load() != 0; }
    /// Waits until the device is open or known to be missing, and logs which
    /// (otherwise logged at the first frame end after it is known).
    void waitForDevice();
    int sampleRate() const { return mixer_.sampleRate(); }
    Mixer& mixer() { return mixer_; }
    const Mixer& mixer() const { return mixer_; }

    /// Pulls `frames` interleaved stereo frames of what would be heard. Without
    /// a device this first brings the sources' fields and the listener up to date.
    void mix(float* out, int frames);
    /// Writes out what the capture file still waits for and closes it (also done at destruction).
    void finishCapture();
    /// Without a device and with mixWithoutDevice: the samples mixed during the last frame (stereo, interleaved).
    const std::vector<float>& lastFrameMix() const { return lastFrame_; }

    /// Sources that are playing now, in the order they were enabled.
    std::vector<AudioSource*> playingSources() const;
    const std::vector<AudioSource*>& sources() const { return sources_; }
    /// The listener component in use (the last one enabled), or null.
    AudioListener* listener() const;
    /// Where 3D sources are heard from: the listener's position, or null without one.
    bool listenerPosition(Vec3& out) const;
    /// The listener's right-hand direction (where its right ear points), or false without one.
    bool listenerRight(Vec3& out) const;

    /// Brings the mixer up to date with the sources and the listener.
    void sync();
    void lateFrame() override;

    // Registration by the components themselves.
    void addSource(AudioSource* s);
    void removeSource(AudioSource* s);
    void addListener(AudioListener* l);
    void removeListener(AudioListener* l);

private:
    static void deviceCallback(void* user, unsigned char* stream, int len);
    void syncMaster();
    void reapTemporaries();
    /// On the worker: starts the driver and opens the default device.
    void openDevice();
    void finishOpening(LogLevel level, std::string line);
    /// On the main thread: logs how the opening went, once it is known.
    void reportDevice();
    /// Makes the built-in clips' samples while the window opens, so the first
    /// play (the menu music) finds them made instead of stalling a frame.
    void prepareClips(const std::vector<AudioClipPtr>& clips);
    /// Keeps mixed samples for the capture file (any thread); written out on the main thread.
    void capture(const float* samples, int frames);
    void writeCapture();

    AudioSettings settings_;
    Mixer mixer_;
    std::atomic<uint32_t> device_{0};
    std::thread worker_;
    std::atomic<bool> stopWorking_{false};
    std::mutex openingMutex_;
    std::condition_variable openingDone_;
    bool opened_ = false;                      // guarded by openingMutex_
    LogLine openingLine_{LogLevel::Info, {}};  // guarded by openingMutex_
    bool reported_ = false;                    // main thread only
    double frameCarry_ = 0;
    std::vector<float> lastFrame_;
    std::mutex captureMutex_;
    std::vector<float> captured_;  // guarded by captureMutex_
    std::FILE* captureOut_ = nullptr;
    uint32_t capturedFrames_ = 0;
    std::atomic<int> captureRate_{0};  // 0: no capture; read by the device's thread
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace curbside
