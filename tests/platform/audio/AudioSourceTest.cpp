/*
 * Checks what sound sources do by listening to the mixed output as well as asking for their state.
 * A source component holds a clip and settings such as volume, pitch and position; AudioSystem
 * carries these to its mixer, and the tests read the samples that come out. In the base fixture
 * time passes only when a test pulls samples, so ends and pauses can be placed to within a few
 * frames; the derived fixture lets engine frames move the sound instead. The listener's volume and
 * pause and the player's settings are static state that acts on the sources together.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/host/UserSettings.h"
#include "platform/core/GameObject.h"

namespace curbside {
namespace {

// Test clips and mixer share this rate, so at pitch 1 each mixed frame uses up one clip frame and
// lengths can be counted exactly.
constexpr int kRate = 48000;

// Mono sine with a peak of 0.4, so two at full volume add up to at most 0.8 and stay below full
// scale. 0.05 s makes 2400 frames.
AudioClipPtr sineClip(float hz, float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.4f * std::sin(6.2831853f * hz * i / kRate);
    return AudioClip::create("sine", kRate, 1, std::move(s));
}

// Every sample has the same value, so one output sample divided by it gives the gain, wherever
// playback stands in the clip. A sine would start at 0 and tell nothing.
AudioClipPtr constantClip(int frames, float value = 0.25f) {
    return AudioClip::create("const", kRate, 1, std::vector<float>(frames, value));
}

// A sum and not a mean, so results compare only between pulls of equal length.
double energy(const std::vector<float>& v) {
    double e = 0;
    for (float x : v) e += static_cast<double>(x) * x;
    return e;
}

float peakOf(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

// Tests that pull samples themselves: the mixer only moves when they mix.
class AudioSourceTest : public ::testing::Test {
protected:
    // One flag sets both frame options. When false, engine frames leave the mixer alone and pull()
    // is the only thing that moves it; when true, each frame advances the mixer and its mix can be
    // read from lastFrameMix().
    explicit AudioSourceTest(bool advanceWithFrames = false) {
        audio_ = engine_.addSystem(std::make_unique<AudioSystem>(AudioSettings{.headless = true,
                                                                               .sampleRate = kRate,
                                                                               .advanceWithFrames = advanceWithFrames,
                                                                               .mixWithoutDevice = advanceWithFrames}));
    }
    // Makes a new object with a configured but silent source; the test calls play() itself. The
    // component belongs to the object in engine_, so the pointer is good only until that object is
    // destroyed.
    AudioSource* source(AudioClipPtr clip, bool loop = false, const char* name = "speaker") {
        GameObject* o = engine_.createObject(name);
        auto* s = o->addComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }

    // Mixes the next frames and so moves playback on by that much. The output is interleaved
    // stereo, two floats per frame: out[0] is the left and out[1] the right channel of the first
    // frame.
    std::vector<float> pull(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio_->mix(out.data(), frames);
        return out;
    }

    Engine engine_;
    // Not owned: the system was moved into engine_ and lives as long as it does.
    AudioSystem* audio_;
};

TEST_F(AudioSourceTest, PlayingSourcesAreHeardAndReported) {
    AudioSource* music = source(sineClip(220, 1), true, "music");
    AudioSource* idle = source(sineClip(330, 1), true, "idle");
    music->volume = 0.5f;
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(peakOf(pull(256)), 0.0f);

    music->play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(peakOf(pull(1024)), 0.1f);
    EXPECT_EQ(audio_->playingSources(), std::vector<AudioSource*>{music});
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.5f);
    // A source that is not playing reports 0 whatever its volume field says.
    EXPECT_FLOAT_EQ(idle->effectiveVolume(), 0.0f);
    AudioListener::volume = 0.5f;
    // Source volume times listener volume: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.25f);
}

// The player's two volumes: music sources follow the music one, every other source the effects one.
TEST_F(AudioSourceTest, ThePlayersMusicAndEffectsVolumesScaleTheirOwnSources) {
    AudioSource* music = source(sineClip(220, 1), true, "music");
    AudioSource* effect = source(sineClip(660, 1), true, "effect");
    music->music = true;
    music->play();
    effect->play();
    struct Row {
        int musicVolume, effectsVolume;
        float heardMusic, heardEffect;
    } rows[] = {{100, 100, 1, 1}, {50, 100, 0.5f, 1}, {100, 20, 1, 0.2f}, {0, 0, 0, 0}};
    // The settings are percentages, 20 giving a gain of 0.2. They change while both sources play
    // and no samples are pulled between, so effectiveVolume() must work from the current settings.
    for (const Row& r : rows) {
        UserSettings::current().musicVolume = r.musicVolume;
        UserSettings::current().effectsVolume = r.effectsVolume;
        EXPECT_FLOAT_EQ(music->effectiveVolume(), r.heardMusic) << r.musicVolume;
        EXPECT_FLOAT_EQ(effect->effectiveVolume(), r.heardEffect) << r.effectsVolume;
    }
}

// Listener volume 0 and listener pause each silence every kind of source.
TEST_F(AudioSourceTest, ListenerVolumeZeroAndPauseSilenceEverySource) {
    enum class Silencer { Volume, Pause };
    for (Silencer how : {Silencer::Volume, Silencer::Pause}) {
        SCOPED_TRACE(how == Silencer::Volume ? "volume 0" : "pause");
        AudioSource* music = source(sineClip(220, 1), true);
        AudioSource* effect = source(sineClip(660, 1));
        AudioSource* spatial = source(sineClip(440, 1), true);
        spatial->spatialBlend = 1;
        music->play();
        effect->play();
        effect->playOneShot(AudioLibrary::get("coin"));
        spatial->play();
        GameObject* atPoint = AudioSource::playClipAtPoint(sineClip(550, 1), Vec3{1, 0, 1});
        ASSERT_TRUE(atPoint);
        // Proves there is sound to silence; without it the zero below could mean that nothing had
        // started.
        ASSERT_GT(peakOf(pull(512)), 0.0f);

        if (how == Silencer::Volume) AudioListener::volume = 0;
        else AudioListener::pause = true;
        // Exactly zero, not merely quiet. The 4096 frames also stay well inside the one-second
        // clips, so the sources that do not loop are still running when sound returns.
        EXPECT_EQ(peakOf(pull(4096)), 0.0f);
        EXPECT_EQ(music->effectiveVolume(), 0.0f);
        EXPECT_EQ(effect->effectiveVolume(), 0.0f);

        AudioListener::volume = 1;
        AudioListener::pause = false;
        EXPECT_GT(peakOf(pull(512)), 0.1f);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_TRUE(effect->isPlaying());
        // The sources of this round would otherwise sound on into the next one, which makes its
        // own.
        for (AudioSource* s : {music, effect, spatial}) s->stop();
        atPoint->getComponent<AudioSource>()->stop();
    }
}

TEST_F(AudioSourceTest, ListenerPauseFreezesAndUnpauseResumesWhereItWas) {
    AudioSource* s = source(constantClip(kRate / 10));  // 0.1 s
    s->play();
    // 2400 of the clip's 4800 frames, which is 0.05 s.
    pull(kRate / 20);
    const float at = s->time();
    EXPECT_NEAR(at, 0.05f, 1e-3f);
    AudioListener::pause = true;
    pull(kRate);  // ten times the clip
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), at);
    AudioListener::pause = false;
    // Brings the total to 4790 of 4800 frames, just before the end; the 20 after it reach 4810.
    // Had the clip moved at all during the pause, it would be over too early.
    pull(kRate / 20 - 10);
    EXPECT_TRUE(s->isPlaying());
    pull(20);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotPlaysOnTopAndTheSourceCarriesOn) {
    AudioSource* engineHum = source(sineClip(110, 1), true);
    engineHum->play();
    // 2400 frames hold 5.5 periods of 110 Hz. The energy of a sine repeats every half period, so a
    // window of this length gives the same sum wherever it starts, which the last comparison of
    // this test relies on.
    const double alone = energy(pull(2400));

    AudioClipPtr blip = sineClip(880, 0.05f);
    engineHum->playOneShot(blip, 1.0f);
    EXPECT_TRUE(engineHum->isPlaying());
    EXPECT_EQ(audio_->mixer().voiceCount(), 2);
    const double together = energy(pull(2400));  // exactly the blip's length
    // Hum and blip have equal amplitude, so together they carry about twice the energy; 1.3 leaves
    // a wide margin.
    EXPECT_GT(together, alone * 1.3);

    // The blip is over; the hum is not.
    pull(100);
    EXPECT_EQ(audio_->mixer().voiceCount(), 1);
    // isClipPlaying() asks about the source's own clip alone, while isPlaying() is also true for a
    // source with only a one-shot running.
    EXPECT_TRUE(engineHum->isClipPlaying());
    EXPECT_NEAR(energy(pull(2400)), alone, alone * 0.05);
}

TEST_F(AudioSourceTest, OneShotFollowsVolumeScaleAndNeedsNoClipOfItsOwn) {
    AudioSource* s = source(nullptr);
    s->volume = 0.5f;
    s->playOneShot(constantClip(1000, 0.4f), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->isClipPlaying());
    std::vector<float> out = pull(10);
    // Clip value, source volume and one-shot scale multiply: 0.4 * 0.5 * 0.5 = 0.1.
    EXPECT_NEAR(out[0], 0.4f * 0.5f * 0.5f, 1e-6f);
    s->playOneShot(nullptr);  // absent clip: nothing more
    EXPECT_EQ(audio_->mixer().voiceCount(), 1);
}

TEST_F(AudioSourceTest, DisabledSourceOrInactiveObjectIsSilentAndStops) {
    enum class Off { Component, Object };
    for (Off how : {Off::Component, Off::Object}) {
        SCOPED_TRACE(how == Off::Component ? "component disabled" : "object inactive");
        AudioSource* s = source(sineClip(220, 1), true);
        s->play();
        // A one-shot beside the looping clip, so that switching off has two voices to end.
        s->playOneShot(sineClip(880, 1));
        ASSERT_GT(peakOf(pull(256)), 0.0f);
        if (how == Off::Component) s->setEnabled(false);
        else s->gameObject().setActive(false);
        EXPECT_FALSE(s->isPlaying());
        // Both voices must be gone from the mixer at once, before any samples are pulled, and not
        // just turned down.
        EXPECT_EQ(audio_->mixer().voiceCount(), 0);
        EXPECT_EQ(peakOf(pull(1024)), 0.0f);
        s->play();  // a disabled source does not play
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(peakOf(pull(256)), 0.0f);
        // Enabled again it stays quiet until played (no play-on-awake).
        if (how == Off::Component) s->setEnabled(true);
        else s->gameObject().setActive(true);
        EXPECT_FALSE(s->isPlaying());
        s->play();
        EXPECT_TRUE(s->isPlaying());
        s->stop();
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEveryEnable) {
    GameObject* o = engine_.createObject("completeSound");
    // Inactive while the source is set up, so that the first activation finds both the clip and
    // playOnAwake in place.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = sineClip(440, 0.5f);
    s->playOnAwake = true;
    EXPECT_FALSE(s->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Moves the clip on by 0.1 s, so that a time of 0 after the next enable shows a restart and
    // not a resume.
    pull(kRate / 10);
    s->setEnabled(false);
    s->setEnabled(true);  // starts over, from the beginning
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

// Whether a clip ends on its own, and whether isPlaying notices.
TEST_F(AudioSourceTest, LoopDecidesWhatHappensAtTheEnd) {
    struct Case {
        bool loop;
        bool playingAfterTwoLengths;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "loop" : "once");
        AudioSource* s = source(constantClip(1000), c.loop);
        s->play();
        // Ten frames short of the end. The next pull makes 2000, exactly two lengths, by which
        // time a clip played once is over and a looping one is back at its start.
        pull(990);
        EXPECT_TRUE(s->isPlaying());
        pull(1010);
        EXPECT_EQ(s->isPlaying(), c.playingAfterTwoLengths);
        // The output must agree with the state: sound from the loop, exact silence from the other.
        EXPECT_EQ(peakOf(pull(100)) > 0, c.playingAfterTwoLengths);
        s->stop();
    }
}

TEST_F(AudioSourceTest, PitchChangesThePlaybackRate) {
    AudioSource* s = source(constantClip(1000));
    s->pitch = 2.0f;
    s->play();
    // At pitch 2 each output frame uses two clip frames: 490 use 980 of the 1000, and 20 more
    // would need 1020, past the end.
    pull(490);
    EXPECT_TRUE(s->isPlaying());
    pull(20);
    EXPECT_FALSE(s->isPlaying());

    // A pitch change while playing reaches the mixer with the next sync.
    AudioSource* hum = source(sineClip(200, 1), true);
    hum->play();
    pull(100);
    const float before = hum->time();
    hum->pitch = 0.5f;
    pull(4800);
    // time() counts seconds of the clip, not of output: 4800 frames are 0.1 s, and at half pitch
    // they move the clip by 0.05 s.
    EXPECT_NEAR(hum->time() - before, 0.05f, 1e-3f);
}

TEST_F(AudioSourceTest, PauseUnPauseStopAndPlayAgain) {
    AudioSource* s = source(constantClip(10000), false);
    s->play();
    pull(2000);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(peakOf(pull(20000)), 0.0f);  // longer than the clip: it must not run out
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    // Still where pause() left it, 2000 / 48000 or about 0.042 s, despite the 20000 frames mixed
    // since.
    EXPECT_NEAR(s->time(), 2000.0f / kRate, 1e-4f);
    pull(1000);
    s->play();  // restarts from the beginning
    // The position is back at 0 as soon as play() returns, before anything is mixed.
    EXPECT_EQ(s->time(), 0.0f);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(peakOf(pull(100)), 0.0f);
}

TEST_F(AudioSourceTest, MuteAndVolumeShapeTheGain) {
    AudioSource* s = source(constantClip(10000, 0.5f), true);
    s->play();
    s->volume = 0.5f;
    // The first frame after the change already has the new gain, 0.5 * 0.5, with no fade from the
    // old one.
    EXPECT_NEAR(pull(4)[0], 0.25f, 1e-6f);
    s->mute = true;
    EXPECT_EQ(peakOf(pull(100)), 0.0f);
    // Mute takes the gain to 0 but leaves the source playing, unlike pause() and stop().
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->effectiveVolume(), 0.0f);
    s->mute = false;
    s->volume = 3.0f;  // clamped to full volume
    EXPECT_NEAR(pull(4)[0], 0.5f, 1e-6f);
}

TEST_F(AudioSourceTest, SpatialSourcesRollOffWithDistanceToTheListener) {
    GameObject* cam = engine_.createObject("camera");
    cam->addComponent<AudioListener>();
    // Adding the component is enough for the system to take it as its listener.
    EXPECT_EQ(audio_->listener(), cam->getComponent<AudioListener>());
    AudioSource* s = source(constantClip(kRate, 0.5f), true);
    s->spatialBlend = 1;
    // Between the limits the gain falls in a straight line, (105 - d) / (105 - 5), so a distance
    // of 55 gives 50 / 100 = 0.5. Nearer than 5 it stays at 1, and beyond 105 at 0.
    s->minDistance = 5;
    s->maxDistance = 105;
    s->play();
    struct Case {
        float distance;
        float gain;
    } cases[] = {
        {0, 1.0f},    // on top of the listener
        {5, 1.0f},    // at the near limit
        {55, 0.5f},   // half-way through the roll-off
        {105, 0.0f},  // at the far limit
        {500, 0.0f},  // beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Straight ahead of the listener, where there is no pan, so the left channel shows the
        // roll-off alone. No engine frame runs in between: the mix itself must pick up the new
        // position.
        s->transform().setPosition(Vec3{0, 0, c.distance});
        EXPECT_NEAR(s->effectiveVolume(), c.gain, 1e-4f);
        EXPECT_NEAR(pull(4)[0], 0.5f * c.gain, 1e-4f);
    }
    // The listener moves, not the source: the same rule.
    s->transform().setPosition(Vec3{0, 0, 55});
    cam->transform().setPosition(Vec3{0, 0, 55});
    // Source and listener are now at the same point, so the gain is 1 and the clip value comes
    // through whole.
    EXPECT_NEAR(pull(4)[0], 0.5f, 1e-4f);
    // A 2D source ignores distance.
    s->spatialBlend = 0;
    cam->transform().setPosition(Vec3{0, 0, 1000});
    EXPECT_NEAR(pull(4)[0], 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, SpatialSourcesPanToTheSideTheyAreOnAsTheListenerTurns) {
    GameObject* cam = engine_.createObject("camera");
    cam->addComponent<AudioListener>();
    AudioSource* s = source(constantClip(kRate, 0.5f), true);
    s->spatialBlend = 1;
    s->minDistance = 50;  // no roll-off: only the pan is measured
    s->maxDistance = 100;
    s->maxPan = 0.8f;
    s->play();
    // Panning lowers the channel on the far side and keeps the near one at 1. The far gain is 1 -
    // maxPan * sideways share: fully to the side 1 - 0.8 = 0.2, at 45 degrees 1 - 0.8 * 0.707 =
    // 0.434. Within a metre the pan shrinks with distance, so 0.5 m gives 1 - 0.8 * 0.5 = 0.6.
    struct Case {
        const char* where;
        Vec3 at;
        float heading;      // the listener's, degrees
        float left, right;  // channel gains
    } cases[] = {
        {"ahead", {0, 0, 10}, 0, 1, 1},
        {"behind", {0, 0, -10}, 0, 1, 1},
        {"to the right (+x)", {10, 0, 0}, 0, 0.2f, 1},
        {"to the left", {-10, 0, 0}, 0, 1, 0.2f},
        {"right, listener turned to face it", {10, 0, 0}, 90, 1, 1},
        {"right, listener turned away", {10, 0, 0}, 180, 1, 0.2f},
        {"ahead and to the right at 45 degrees", {10, 0, 10}, 0, 1 - 0.8f * 0.70710678f, 1},
        {"right, within a metre: eased to the middle", {0.5f, 0, 0}, 0, 0.6f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        s->transform().setPosition(c.at);
        // The side is judged in the listener's own frame: a heading of 90 faces +x, so a source
        // there is ahead, and at 180 it is on the left and the right channel drops.
        cam->transform().setRotation(Quat::angleAxis(c.heading, Vec3::up()));
        const std::vector<float> out = pull(4);
        EXPECT_NEAR(out[0], 0.5f * c.left, 1e-3f);
        EXPECT_NEAR(out[1], 0.5f * c.right, 1e-3f);
    }
    // A 2D source stays in the middle wherever it is.
    s->spatialBlend = 0;
    s->transform().setPosition({10, 0, 0});
    cam->transform().setRotation(Quat::identity());
    EXPECT_EQ(s->stereoPan(), 0.0f);
    const std::vector<float> out = pull(4);
    // Equal channels are what the middle means in the output; the pan value above is checked
    // separately.
    EXPECT_FLOAT_EQ(out[0], out[1]);
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesNothingBehind) {
    AudioSource* s = source(sineClip(220, 1), true);
    s->play();
    s->playOneShot(sineClip(440, 1));
    // s dangles once the object is gone, so the checks after the frame go through audio_ only.
    engine_.destroy(&s->gameObject());
    engine_.frame(1.0f / 60);
    EXPECT_EQ(audio_->mixer().voiceCount(), 0);
    EXPECT_TRUE(audio_->sources().empty());
    EXPECT_EQ(peakOf(pull(256)), 0.0f);
}

// An engine with no AudioSystem has no mixer to play into. Playing must then leave the source
// stopped, and playClipAtPoint() must return null, since no clip end would ever come to remove its
// object.
TEST(AudioSourceWithoutSystemTest, OperationsDoNothing) {
    Engine engine;
    GameObject* o = engine.createObject("speaker");
    auto* s = o->addComponent<AudioSource>();
    s->clip = constantClip(100);
    s->play();
    s->playOneShot(constantClip(100));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSource::playClipAtPoint(constantClip(100), Vec3{}), nullptr);
}

// Tests where the engine's frames move the sound, as in a headless game run.
class AudioFramesTest : public AudioSourceTest {
protected:
    AudioFramesTest() : AudioSourceTest(true) {}
};

TEST_F(AudioFramesTest, HeadlessFramesAdvanceOnRealTime) {
    AudioSource* s = source(sineClip(300, 0.5f));
    s->play();
    engine_.frame(1.0f / 60);
    // One frame of 1/60 s is 800 sample frames, which makes 1600 floats in stereo.
    EXPECT_EQ(audio_->lastFrameMix().size(), 2u * kRate / 60);
    EXPECT_GT(peakOf(audio_->lastFrameMix()), 0.1f);
    engine_.setTimeScale(0.0001f);  // a paused game still sounds in real time
    // 29 frames so far, 23200 of the clip's 24000 sample frames.
    engine_.runFrames(28);
    EXPECT_TRUE(s->isPlaying());
    engine_.runFrames(1);  // 30 frames of 1/60 s: the half-second clip is over
    EXPECT_FALSE(s->isPlaying());
    // The frame in which the clip ended still holds its last samples, so silence is looked for one
    // frame later.
    engine_.runFrames(1);
    EXPECT_EQ(peakOf(audio_->lastFrameMix()), 0.0f);
}

TEST_F(AudioFramesTest, PlayClipAtPointCleansUpItsObject) {
    AudioClipPtr clip = sineClip(600, 0.25f);
    GameObject* obj = AudioSource::playClipAtPoint(clip, Vec3{3, 0, 4}, 0.8f);
    ASSERT_TRUE(obj);
    // The reference turns false when the object is destroyed, so it can be tested afterwards, when
    // obj no longer points to anything.
    Ref<GameObject> ref(obj);
    auto* s = obj->getComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 0.8f);
    EXPECT_EQ(obj->transform().position(), (Vec3{3, 0, 4}));

    engine_.runFrames(10);  // 1/6 s of 1/4 s
    EXPECT_TRUE(ref);
    EXPECT_GT(peakOf(audio_->lastFrameMix()), 0.0f);

    // Listener pause holds the clip, and with it the object.
    AudioListener::pause = true;
    // A full second, four times the clip, which would have ended it and removed the object had it
    // kept running.
    engine_.runFrames(60);
    EXPECT_TRUE(ref);
    AudioListener::pause = false;
    // 8000 of 12000 sample frames were played before the pause. The other 4000 take five frames,
    // and the rest leave room for the object to be removed.
    engine_.runFrames(10);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(audio_->sources().empty());
    EXPECT_EQ(audio_->mixer().voiceCount(), 0);
    // With no clip there would be nothing to play, so no object is made.
    EXPECT_EQ(AudioSource::playClipAtPoint(nullptr, Vec3{}), nullptr);
}

TEST_F(AudioFramesTest, PlayClipAtPointDuringASceneBuildStartsWithTheScene) {
    AudioClipPtr clip = sineClip(600, 0.1f);
    Ref<GameObject> made;
    // The build step runs inside loadSceneNow() and writes made through the captured reference, so
    // made and clip are declared before it and outlive the load.
    engine_.registerScene(1, SceneDefinition{"one", {[&] { made = AudioSource::playClipAtPoint(clip, Vec3{}); }}});
    engine_.loadSceneNow(1);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->getComponent<AudioSource>()->isPlaying());
    // The clip lasts six frames; twice that gives the clean-up its time.
    engine_.runFrames(12);
    EXPECT_FALSE(made);
}

TEST_F(AudioFramesTest, SceneLoadStopsTheOldScenesSounds) {
    // A scene with no build steps, so any sound after the load could only come from the old one.
    engine_.registerScene(0, SceneDefinition{"zero", {}});
    AudioSource* s = source(sineClip(220, 1), true);
    s->play();
    engine_.frame(1.0f / 60);
    EXPECT_EQ(audio_->mixer().voiceCount(), 1);
    engine_.loadSceneNow(0);
    // Checked before the next frame: the load itself must end the voices, and the old scene's
    // looping clip would never end on its own.
    EXPECT_EQ(audio_->mixer().voiceCount(), 0);
    engine_.frame(1.0f / 60);
    EXPECT_EQ(peakOf(audio_->lastFrameMix()), 0.0f);
}

}  // namespace
}  // namespace curbside
