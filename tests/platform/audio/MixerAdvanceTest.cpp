// Without a device the voices only advance; they must end and loop on the
// same frame, at the same position bit for bit, as the mix would take them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace curbside {
namespace {

struct Case {
    const char* what;
    int mixRate, clipRate, clipFrames;
    float pitch;
};

// Each case plays a one-off and a looping voice through a mixer that mixes and
// one that only advances, in chunks of uneven length, for longer than the clip.
TEST(MixerAdvance, EndsLoopsAndPositionsMatchTheMixBitForBit) {
    const Case cases[] = {
        {"device rate, built-in clip", 48000, 44100, 30000, 1.0f},
        {"engine pitch", 48000, 44100, 44100, 1.37f},
        {"low engine pitch", 48000, 44100, 44100, 0.61f},
        {"top pitch", 48000, 44100, 5000, 3.0f},
        {"whole-frame steps", 48000, 48000, 9600, 1.0f},
        {"half-frame steps", 48000, 24000, 9600, 1.0f},
        {"barely moving", 48000, 44100, 3000, 0.0007f},
        {"stopped by pitch 0", 48000, 44100, 3000, 0.0f},
        {"a clip of one frame", 48000, 44100, 1, 1.1f},
        {"a long clip", 44100, 44100, 500'000, 1.2345f},
        {"odd device rate", 22050, 44100, 20000, 0.777f},
    };
    const int chunks[] = {800, 801, 1, 0, 2047, 735, 12000, 3, 800, 64};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::create("c", c.clipRate, 1, std::vector<float>(static_cast<size_t>(c.clipFrames), 0.25f));
        Mixer mixed(c.mixRate), advanced(c.mixRate);
        Mixer::VoiceParams p;
        p.pitch = c.pitch;
        const Mixer::VoiceId once = mixed.play(clip, p), onceAdv = advanced.play(clip, p);
        p.loop = true;
        const Mixer::VoiceId looped = mixed.play(clip, p), loopedAdv = advanced.play(clip, p);
        std::vector<float> out;
        // Past the one-off's end and round the loop a few times (pitches near 0: some way into the clip).
        const double chunksNeeded = 3.0 * c.clipFrames * c.mixRate / (c.clipRate * std::max(c.pitch, 0.01f)) / 800;
        const int rounds = static_cast<int>(std::min(chunksNeeded, 2000.0)) + 10;
        for (int i = 0; i < rounds; ++i) {
            const int n = chunks[static_cast<size_t>(i) % std::size(chunks)];
            out.assign(static_cast<size_t>(n) * 2, 0.0f);
            mixed.render(out.data(), n);
            advanced.advance(n);
            ASSERT_EQ(mixed.isActive(once), advanced.isActive(onceAdv)) << "chunk " << i;
            // Positions are compared exactly: EXPECT_EQ on doubles is ==.
            ASSERT_EQ(mixed.position(once), advanced.position(onceAdv)) << "chunk " << i;
            ASSERT_EQ(mixed.position(looped), advanced.position(loopedAdv)) << "chunk " << i;
        }
        if (c.pitch >= 0.5f) EXPECT_FALSE(advanced.isActive(onceAdv)) << "the one-off has ended";
        EXPECT_TRUE(advanced.isActive(loopedAdv));
    }
}

TEST(MixerAdvance, PausedVoicesAndAPausedListenerHoldTheirPlace) {
    auto clip = AudioClip::create("c", 44100, 1, std::vector<float>(4410, 0.25f));
    Mixer m(48000);
    Mixer::VoiceParams p;
    const Mixer::VoiceId running = m.play(clip, p);
    p.paused = true;
    const Mixer::VoiceId held = m.play(clip, p);
    m.advance(480);
    EXPECT_EQ(m.position(held), 0.0);
    const double at = m.position(running);
    EXPECT_GT(at, 0.0);
    m.setMaster(1, true);
    m.advance(480);
    EXPECT_EQ(m.position(running), at);
    m.setMaster(1, false);
    m.advance(48000);
    EXPECT_FALSE(m.isActive(running));
    EXPECT_TRUE(m.isActive(held));
}

}  // namespace
}  // namespace curbside
