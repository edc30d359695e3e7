/*
 * Plays small made-up clips through a Mixer and checks the stereo samples it renders, where its
 * voices stand and when they end. Rendering is what moves the voices on, so successive render
 * calls on one mixer continue from each other and their frame counts are part of what is tested.
 * Constant clips let gains be read straight off a sample; sine clips let pitch be counted as zero
 * crossings.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace curbside {
namespace {

constexpr int kRate = 48000;

// Interpolating between equal samples gives the same value, so resampling cannot blur what a test
// expects.
AudioClipPtr constantClip(int frames, float value = 0.5f, int rate = kRate) {
    return AudioClip::create("const", rate, 1, std::vector<float>(frames, value));
}

AudioClipPtr sineClip(float hz, float seconds, int rate = kRate) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * hz * i / rate);
    return AudioClip::create("sine", rate, 1, std::move(s));
}

std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.render(out.data(), frames);
    return out;
}

// Reads the left channel only, comparing each frame with the one before. A sine starting at
// exactly 0 has no earlier sample, so its first rise goes uncounted; callers allow one either way.
int risingZeroCrossings(const std::vector<float>& stereo) {
    int n = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0 && stereo[i] >= 0) ++n;
    return n;
}

float peakOf(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

// A one-off clip of N frames lasts N / pitch output frames.
TEST(MixerTest, PitchSetsHowLongAClipLasts) {
    struct Case {
        float pitch;
        int framesUntilEnd;
    } cases[] = {
        {1.0f, 1000},  // as recorded
        {2.0f, 500},   // twice as fast
        {0.5f, 2000},  // half speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        Mixer m(kRate);
        Mixer::VoiceId id = m.play(constantClip(1000), {.gain = 1, .pitch = c.pitch});
        // Stops two frames short of the end, then goes two past it: at pitch 2, 498 frames and
        // then 502 against an expected 500.
        render(m, c.framesUntilEnd - 2);
        EXPECT_TRUE(m.isActive(id));
        render(m, 4);
        EXPECT_FALSE(m.isActive(id));
        // An ended voice must leave the mixer, not merely read as inactive.
        EXPECT_EQ(m.voiceCount(), 0);
    }
}

TEST(MixerTest, PitchRaisesTheFrequency) {
    Mixer m(kRate);
    Mixer::VoiceId id = m.play(sineClip(500, 1.0f), {.loop = true});
    // 4800 frames are a tenth of a second, so 500 Hz gives about 50 cycles.
    EXPECT_NEAR(risingZeroCrossings(render(m, kRate / 10)), 50, 1);
    // Loop is given again because a field left out of the new parameters takes its default.
    m.update(id, {.pitch = 2.0f, .loop = true});
    EXPECT_NEAR(risingZeroCrossings(render(m, kRate / 10)), 100, 1);
}

TEST(MixerTest, ClipsAtAnotherRateAreResampled) {
    Mixer m(kRate);
    // 22050 Hz clip of 500 Hz: still 500 Hz through a 48 kHz mixer, and as long.
    Mixer::VoiceId id = m.play(sineClip(500, 0.5f, 22050), {});
    EXPECT_NEAR(risingZeroCrossings(render(m, kRate / 10)), 50, 1);
    // The clip's 11025 frames last 24000 at the mixer's rate. This brings the total to 23900,
    // still sounding; the 200 after it pass the end.
    render(m, kRate / 2 - kRate / 10 - 100);
    EXPECT_TRUE(m.isActive(id));
    render(m, 200);
    EXPECT_FALSE(m.isActive(id));
}

TEST(MixerTest, LoopingVoiceWrapsAndKeepsSounding) {
    Mixer m(kRate);
    Mixer::VoiceId id = m.play(constantClip(100), {.loop = true});
    std::vector<float> out = render(m, 1000);
    EXPECT_TRUE(m.isActive(id));
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.5f, 1e-5f) << i;
    // Positions are in seconds within the clip, so ten times round must not add up.
    EXPECT_LT(m.position(id), 100.0 / kRate);
}

TEST(MixerTest, GainAndMasterScaleTheOutput) {
    Mixer m(kRate);
    m.play(constantClip(1000), {.gain = 0.5f});
    m.setMaster(0.5f, false);
    std::vector<float> out = render(m, 10);
    // Clip value, voice gain and master gain multiply: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_NEAR(out[0], 0.125f, 1e-6f);
    EXPECT_NEAR(out[1], 0.125f, 1e-6f);  // mono reaches both ears
}

TEST(MixerTest, StereoClipKeepsItsChannels) {
    Mixer m(kRate);
    m.play(AudioClip::create("lr", kRate, 2, {0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f}), {});
    std::vector<float> out = render(m, 2);
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
    EXPECT_NEAR(out[1], -0.5f, 1e-6f);
}

TEST(MixerTest, MasterPauseSilencesAndFreezesEveryVoice) {
    Mixer m(kRate);
    Mixer::VoiceId a = m.play(sineClip(300, 0.2f), {});
    Mixer::VoiceId b = m.play(constantClip(2000), {.loop = true});
    render(m, 500);
    const double posA = m.position(a);
    m.setMaster(1, true);
    std::vector<float> paused = render(m, kRate);  // longer than clip a
    EXPECT_EQ(peakOf(paused), 0.0f);
    EXPECT_TRUE(m.isActive(a));
    EXPECT_EQ(m.position(a), posA);
    m.setMaster(1, false);
    EXPECT_GT(peakOf(render(m, 100)), 0.0f);
    EXPECT_TRUE(m.isActive(b));
    EXPECT_GT(m.position(a), posA);
}

TEST(MixerTest, ResumingAfterPauseContinuesWhereItStopped) {
    // The same clip rendered straight through and with a pause in between
    // must give the same samples.
    AudioClipPtr clip = sineClip(440, 0.1f);
    Mixer straight(kRate), interrupted(kRate);
    straight.play(clip, {});
    interrupted.play(clip, {});
    std::vector<float> ref = render(straight, 2000);
    std::vector<float> first = render(interrupted, 1000);
    interrupted.setMaster(1, true);
    // This output is dropped. Had the voice moved on meanwhile, the second half would start 3000
    // frames late and differ from the reference.
    render(interrupted, 3000);
    interrupted.setMaster(1, false);
    std::vector<float> second = render(interrupted, 1000);
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(first.size(), ref.size());
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_FLOAT_EQ(first[i], ref[i]) << i;
}

TEST(MixerTest, PausedVoiceHoldsItsPlaceWhileOthersPlay) {
    Mixer m(kRate);
    Mixer::VoiceId held = m.play(constantClip(100, 0.3f), {.paused = true});
    m.play(constantClip(1000, 0.2f), {});
    std::vector<float> out = render(m, 500);
    // The held voice would have made this 0.5, and its 100 frames would be over by now.
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
    EXPECT_TRUE(m.isActive(held));
    EXPECT_EQ(m.position(held), 0.0);
}

TEST(MixerTest, SumIsClampedToFullScale) {
    Mixer m(kRate);
    // Five voices of 0.9 add up to 4.5, well past full scale.
    for (int i = 0; i < 5; ++i) m.play(constantClip(100, 0.9f), {});
    std::vector<float> out = render(m, 50);
    EXPECT_EQ(peakOf(out), 1.0f);
}

// A clip of sections sounds exactly as the same samples in one piece, across
// every join and round the loop, at any pitch.
TEST(MixerTest, SectionsPlayAsOneClip) {
    // Each part starts at 0 while the one before it ends elsewhere, so a join handled differently
    // from the middle of a clip shows up in the samples.
    auto part = [](float hz, int frames) {
        std::vector<float> s(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) s[i] = 0.3f * std::sin(0.001f * hz * static_cast<float>(i));
        return AudioClip::create("part", 48000, 1, std::move(s));
    };
    std::vector<AudioClipPtr> parts{part(40, 700), part(90, 333), part(25, 1201)};
    std::vector<float> joined;
    for (const auto& p : parts) joined.insert(joined.end(), p->samples().begin(), p->samples().end());
    auto sectioned = std::make_shared<const AudioClip>("sections", parts);
    auto whole = AudioClip::create("whole", 48000, 1, joined);
    ASSERT_EQ(sectioned->frames(), whole->frames());
    for (float pitch : {1.0f, 0.7f, 1.37f}) {
        SCOPED_TRACE(pitch);
        Mixer a(48000), b(48000);
        Mixer::VoiceParams p;
        p.pitch = pitch;
        p.loop = true;
        a.play(sectioned, p);
        b.play(whole, p);
        // The parts hold 2234 frames together. Even at pitch 0.7, 5000 output frames read about
        // 3500 of them, so every run crosses both joins and the loop point.
        std::vector<float> oa(2 * 5000), ob(2 * 5000);
        a.render(oa.data(), 5000);
        b.render(ob.data(), 5000);
        for (size_t i = 0; i < oa.size(); ++i) ASSERT_EQ(oa[i], ob[i]) << i;
    }
}

TEST(MixerTest, StopAndAbsentClips) {
    Mixer m(kRate);
    // Id 0 stands for no voice; a null clip and one without frames both get it.
    EXPECT_EQ(m.play(nullptr, {}), 0u);
    EXPECT_EQ(m.play(AudioClip::create("empty", kRate, 1, {}), {}), 0u);
    Mixer::VoiceId id = m.play(constantClip(1000), {.loop = true});
    m.stop(id);
    EXPECT_FALSE(m.isActive(id));
    // A voice that is gone reports -1, which no playing voice can be mistaken for, as 0 is a real
    // position.
    EXPECT_EQ(m.position(id), -1.0);
    EXPECT_EQ(peakOf(render(m, 100)), 0.0f);
}

}  // namespace
}  // namespace curbside
