#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipFactory.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// Chooses the sound driver for the systems made inside one test.
class AudioDeviceTest : public testing::TempDirTest {
protected:
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
    const fs::path out_ = dir / "audio.raw";

    void useDiskDriver() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
    }

    /// Runs frames (bounded) until the device has written a few buffers with
    /// sound in them, and returns the newest 8192 samples it wrote (empty if
    /// it wrote nothing). The driver writes from the moment the device opens,
    /// so on a busy machine its first buffers may be the silence before play().
    std::vector<float> newestLoudSamples(Engine& engine) {
        std::vector<float> heard;
        for (int i = 0; i < 300 && peak(heard) <= 0.05f; ++i) {
            engine.frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!fs::exists(out_)) continue;
            const auto bytes = fs::file_size(out_);
            if (bytes < 8192 * sizeof(float)) continue;
            std::ifstream f(out_, std::ios::binary);
            f.seekg(static_cast<std::streamoff>(bytes / sizeof(float) * sizeof(float) - 8192 * sizeof(float)));
            heard.resize(8192);
            f.read(reinterpret_cast<char*>(heard.data()), static_cast<std::streamsize>(heard.size() * sizeof(float)));
        }
        return heard;
    }
    static float peak(const std::vector<float>& samples) {
        float p = 0;
        for (float x : samples) p = std::max(p, std::fabs(x));
        return p;
    }
};

// With a device open the built-in clips are made in the background, music
// first, so the menu's first play does not stall a frame making them.
TEST_F(AudioDeviceTest, ADeviceMakesTheBuiltInClipsBeforeAnythingPlays) {
    useDiskDriver();
    AudioLibrary::add(AudioLibrary::kMusic, ClipFactory::backgroundMusic());  // a fresh, unmade clip
    AudioClipPtr music = AudioLibrary::get(AudioLibrary::kMusic);
    ASSERT_FALSE(music->synthesised());
    {
        Engine engine;
        auto* audio = engine.addSystem(std::make_unique<AudioSystem>(false));
        audio->waitForDevice();
        if (!audio->hasDevice()) GTEST_SKIP() << "this SDL has no disk audio driver";
        // What the first play reads first, then the rest of the piece, ahead of time.
        for (int i = 0; i < 300 && !music->sections().front()->synthesised(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(music->sections().front()->synthesised());
        for (int i = 0; i < 1000 && !music->synthesised(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(music->synthesised());
        EXPECT_EQ(audio->mixer().voiceCount(), 0);
    }
    // Without a device (headless) nothing is made ahead.
    AudioLibrary::add(AudioLibrary::kMusic, ClipFactory::backgroundMusic());
    music = AudioLibrary::get(AudioLibrary::kMusic);
    {
        Engine engine;
        engine.addSystem(std::make_unique<AudioSystem>(true));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(music->synthesised());
    }
}

// The disk driver writes what the device callback mixes to a file.
TEST_F(AudioDeviceTest, DeviceCallbackDeliversTheMix) {
    useDiskDriver();
    Engine engine;
    auto* audio = engine.addSystem(std::make_unique<AudioSystem>(false));
    audio->waitForDevice();
    if (!audio->hasDevice()) GTEST_SKIP() << "this SDL has no disk audio driver";
    GameObject* o = engine.createObject("music");
    auto* s = o->addComponent<AudioSource>();
    s->clip = AudioLibrary::get(AudioLibrary::kMusic);
    s->loop = true;
    s->play();

    std::vector<float> heard = newestLoudSamples(engine);
    ASSERT_EQ(heard.size(), 8192u) << "the device wrote nothing";
    EXPECT_GT(peak(heard), 0.05f);
    EXPECT_LE(peak(heard), 1.0f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), 0.0f);  // the device, not the frames, moves the clip
}

// The device opens beside the start-up: music started before it is open runs
// on the frame clock meanwhile and is heard, from where it got to, once it is.
TEST_F(AudioDeviceTest, MusicStartedBeforeTheDeviceOpensIsHeardOnceItDoes) {
    useDiskDriver();
    Engine engine;
    auto* audio = engine.addSystem(
        std::make_unique<AudioSystem>(AudioSettings{.headless = false, .deviceDelayMs = 400}));  // a slow sound server
    ASSERT_FALSE(audio->hasDevice());
    GameObject* o = engine.createObject("music");
    auto* s = o->addComponent<AudioSource>();
    s->clip = AudioLibrary::get(AudioLibrary::kMusic);
    s->loop = true;
    s->play();
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(17));
        engine.frame(1.0f / 60);
    }
    const float beforeDevice = s->time();
    EXPECT_GT(beforeDevice, 0.05f);

    audio->waitForDevice();
    if (!audio->hasDevice()) GTEST_SKIP() << "this SDL has no disk audio driver";
    std::vector<float> heard = newestLoudSamples(engine);
    ASSERT_EQ(heard.size(), 8192u) << "the device wrote nothing";
    EXPECT_GT(peak(heard), 0.05f);
    EXPECT_TRUE(s->isPlaying());
    // The device moves the clip a block at a time, and on a slow machine it
    // may have opened during the frames above: wait for its next block.
    float after = s->time();
    for (int i = 0; i < 200 && after == beforeDevice; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = s->time();
    }
    EXPECT_GT(after, beforeDevice);  // went on, not from the start
    int opened = 0;
    for (const LogLine& l : Log::lines()) opened += l.text.rfind("audio: ", 0) == 0;
    EXPECT_EQ(opened, 1) << "the opening is logged once";
}

TEST_F(AudioDeviceTest, NoDeviceFallsBackToSilentMixingOnTheFrameClock) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine;
    auto* audio = engine.addSystem(std::make_unique<AudioSystem>(false));
    audio->waitForDevice();
    EXPECT_FALSE(audio->hasDevice());
    bool warned = false;
    for (const LogLine& l : Log::lines())
        if (l.level == LogLevel::Warning && l.text.rfind("no sound:", 0) == 0) warned = true;
    EXPECT_TRUE(warned);

    // Sounds still end on time, so play-at-point objects still go.
    Ref<GameObject> temp = AudioSource::playClipAtPoint(AudioLibrary::get(AudioLibrary::kClick), Vec3{});
    ASSERT_TRUE(temp);
    engine.runFrames(10);
    EXPECT_FALSE(temp);
}

}  // namespace
}  // namespace curbside
