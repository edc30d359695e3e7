// Built-in clips promise their length at once and make their samples only
// when something reads them; without a device and without a listening test
// the voices advance as the mix would, but nothing is mixed or synthesised.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipFactory.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"

namespace curbside {
namespace {

TEST(LazyClip, EveryBuiltInKeepsTheLengthItPromised) {
    AudioClipPtr (*makers[])() = {&ClipFactory::engineHum,       &ClipFactory::buttonClick,   &ClipFactory::crash,
                                  &ClipFactory::splash,          &ClipFactory::coin,          &ClipFactory::fuelGain,
                                  &ClipFactory::balloonGain,     &ClipFactory::levelComplete, &ClipFactory::levelFailed,
                                  &ClipFactory::backgroundMusic, &ClipFactory::menuMusic};
    for (auto make : makers) {
        AudioClipPtr c = make();
        SCOPED_TRACE(c->name());
        EXPECT_FALSE(c->synthesised());
        const int promised = c->frames();
        ASSERT_GT(promised, 0);
        EXPECT_EQ(static_cast<int>(c->samples().size()), promised * c->channels());
        EXPECT_TRUE(c->synthesised());
        // The buffer is held to the promise, so only what the synthesiser made shows a wrong one.
        EXPECT_EQ(c->madeFrames(), promised);
        EXPECT_GT(c->peak(), 0.1f);
    }
}

// A piece of music in sections: a play needs only its first one made, the
// rest are made as they come (or ahead, by a device's thread).
TEST(LazyClip, MusicMakesItsSectionsOneByOne) {
    AudioClipPtr music = ClipFactory::backgroundMusic();
    ASSERT_TRUE(music->sectioned());
    ASSERT_GE(music->sections().size(), 2u);
    int sum = 0;
    for (const AudioClipPtr& s : music->sections()) sum += s->frames();
    EXPECT_EQ(music->frames(), sum);
    music->prepareStart();
    EXPECT_TRUE(music->sections().front()->synthesised());
    EXPECT_FALSE(music->sections()[1]->synthesised());
    EXPECT_FALSE(music->synthesised());

    // Mixing up to the second section makes it, and no further.
    Mixer m(ClipFactory::kSampleRate);
    const Mixer::VoiceId v = m.play(music, {});
    std::vector<float> out(2 * 4096);
    const int first = music->sections().front()->frames();
    m.advance(first - 10);
    m.render(out.data(), 20);
    EXPECT_TRUE(music->sections()[1]->synthesised());
    if (music->sections().size() > 2) EXPECT_FALSE(music->sections()[2]->synthesised());
    EXPECT_TRUE(m.isActive(v));
}

TEST(LazyClip, AWrongPromiseKeepsItsLengthAndShowsWhatWasMade) {
    const AudioClip shortOne("short", 48000, 2, 100, [] { return std::vector<float>(2 * 60, 0.5f); });
    EXPECT_EQ(shortOne.samples().size(), 2u * 100u);
    EXPECT_EQ(shortOne.samples()[2 * 99], 0.0f);  // padded with silence, never read past
    EXPECT_EQ(shortOne.madeFrames(), 60);
    const AudioClip longOne("long", 48000, 1, 10, [] { return std::vector<float>(25, 0.5f); });
    EXPECT_EQ(longOne.samples().size(), 10u);
    EXPECT_EQ(longOne.madeFrames(), 25);
}

TEST(LazyClip, AdvancingEndsAVoiceOnTheSameFrameAsMixing) {
    AudioClipPtr clip = ClipFactory::coin();
    Mixer mixed(48000), advanced(48000);
    Mixer::VoiceParams p;
    p.pitch = 1.37f;  // a step that does not divide the clip evenly
    const Mixer::VoiceId a = mixed.play(clip, p), b = advanced.play(clip, p);
    p.loop = true;
    const Mixer::VoiceId la = mixed.play(clip, p), lb = advanced.play(clip, p);
    std::vector<float> out(2 * 800);
    for (int chunk = 0; chunk < 40; ++chunk) {
        mixed.render(out.data(), 800);
        advanced.advance(800);
        ASSERT_EQ(mixed.isActive(a), advanced.isActive(b)) << "chunk " << chunk;
        ASSERT_DOUBLE_EQ(mixed.position(la), advanced.position(lb));
    }
    EXPECT_FALSE(advanced.isActive(b));
    EXPECT_TRUE(advanced.isActive(lb));
}

TEST(LazyClip, HeadlessWithoutAListenerNothingIsSynthesisedYetClipsEndOnTime) {
    Engine engine;
    auto* audio = engine.addSystem(std::make_unique<AudioSystem>(true));
    AudioClipPtr clip = ClipFactory::crash();
    const Mixer::VoiceId v = audio->mixer().play(clip, {});
    engine.runFor(clip->length() - 0.1f);
    EXPECT_TRUE(audio->mixer().isActive(v));
    engine.runFor(0.2f);
    EXPECT_FALSE(audio->mixer().isActive(v));
    EXPECT_FALSE(clip->synthesised());
    EXPECT_TRUE(audio->lastFrameMix().empty());
    // A test that reads the mix gets the samples made.
    std::vector<float> out(2 * 64);
    audio->mixer().play(clip, {});
    audio->mix(out.data(), 64);
    audio->mixer().play(clip, {});
    EXPECT_TRUE(clip->synthesised());
}

}  // namespace
}  // namespace curbside
