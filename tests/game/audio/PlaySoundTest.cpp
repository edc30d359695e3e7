#include "game/audio/PlaySound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AudioFixture.h"
#include "game/progress/PrefKeys.h"

namespace curbside::test {
namespace {

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// A scene's sound player with two music sources and two continuous effect
// sources, each list with a hole where a source was never set.
struct PlaySoundTest : AudioFixture {
    // Set by makePlayer; the engine holds the objects behind them. A second call in one test
    // points all four at new sources and leaves the earlier ones in the engine.
    AudioSource* music1 = nullptr;
    AudioSource* music2 = nullptr;
    AudioSource* engine1 = nullptr;
    AudioSource* engine2 = nullptr;

    PlaySound* makePlayer(Vec3 at = {}) {
        music1 = source("music1");
        music2 = source("music2");
        engine1 = source("engine1");
        engine2 = source("engine2");
        GameObject* o = engine.createObject("SoundPlayer");
        o->transform().setPosition(at);
        auto* p = o->addComponent<PlaySound>();
        // The null sits between two real sources, so a loop that stops at the hole instead of
        // stepping over it leaves music2 in the wrong state.
        p->awakeAudioSources = {music1, nullptr, music2};
        p->PlaneAudioSources = {engine1, nullptr, engine2};
        return p;
    }
    void expectPlaying(bool music, bool effects) {
        EXPECT_EQ(music1->isPlaying(), music);
        EXPECT_EQ(music2->isPlaying(), music);
        EXPECT_EQ(engine1->isPlaying(), effects);
        EXPECT_EQ(engine2->isPlaying(), effects);
    }
};

TEST_F(PlaySoundTest, EmptyStoreStartsEverySourceAfterThreeTenthsOfASecondAndUnmutes) {
    makePlayer();
    AudioListener::volume = 0;
    // 0.25 s falls short of the 0.3 s delay; the further 0.1 s makes 0.35 s and passes it.
    engine.runFor(0.25f);
    expectPlaying(false, false);
    EXPECT_EQ(AudioListener::volume, 0.0f);

    engine.runFor(0.1f);
    expectPlaying(true, true);
    EXPECT_EQ(AudioListener::volume, 1.0f);
}

TEST_F(PlaySoundTest, WithEffectsOffTheStartLeavesTheListenerMuted) {
    MyAudioSettings::soundEffects = 0;
    makePlayer();
    // Starts at full volume, so the 0 read later can only come from the player's own check.
    AudioListener::volume = 1;
    engine.runFor(0.35f);
    expectPlaying(true, false);
    EXPECT_EQ(AudioListener::volume, 0.0f);
}

TEST_F(PlaySoundTest, TheCheckAtStartFollowsTheFlagsAndPausesWhatIsOff) {
    struct Case {
        const char* what;
        int background, effects;
        bool musicPlays, effectsPlay;
    };
    // The stored values 2 and -1 are there because a plain non-zero test would take both for "on".
    const Case cases[] = {
        {"both on", 1, 1, true, true},
        {"music off", 0, 1, false, true},
        {"effects off", 1, 0, true, false},
        {"both off", 0, 0, false, false},
        {"only 1 counts as on", 2, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::setStore(nullptr);
        Prefs::setInt(PrefKeys::BackgroundSound, c.background);
        Prefs::setInt(PrefKeys::SFX, c.effects);
        // Creating the player loads only the music flag, so this component is needed to bring the
        // stored effects value into its flag as well.
        engine.createObject("AudioSettings")->addComponent<MyAudioSettings>();
        makePlayer();
        // Already sounding, so an "off" must really pause them.
        for (AudioSource* s : {music1, music2, engine1, engine2}) s->play();
        engine.runFor(0.35f);
        expectPlaying(c.musicPlays, c.effectsPlay);
    }
}

TEST_F(PlaySoundTest, CreationReadsTheMusicFlagButNotTheEffectsFlag) {
    Prefs::setInt(PrefKeys::BackgroundSound, 0);
    Prefs::setInt(PrefKeys::SFX, 0);
    makePlayer();
    EXPECT_EQ(MyAudioSettings::background, 0);
    // Still the default 1 although 0 is stored, which is why the effect sources start below while
    // the music stays silent.
    EXPECT_EQ(MyAudioSettings::soundEffects, 1);
    engine.runFor(0.35f);
    expectPlaying(false, true);
}

TEST_F(PlaySoundTest, LaterFlagChangesReachTheSourcesOnlyWhenTheChecksRunAgain) {
    PlaySound* p = makePlayer();
    engine.runFor(0.35f);
    expectPlaying(true, true);

    Prefs::setInt(PrefKeys::BackgroundSound, 0);
    Prefs::setInt(PrefKeys::SFX, 0);
    p->UpdateValuesFromPrefs();
    EXPECT_EQ(MyAudioSettings::background, 0);
    EXPECT_EQ(MyAudioSettings::soundEffects, 0);
    // Longer than the start delay, so a check set off by the refresh with that same delay would
    // have shown by now.
    engine.runFor(0.5f);
    expectPlaying(true, true);

    p->BgMusicCheck();
    expectPlaying(false, true);
    p->PlaneSoundCheck();
    expectPlaying(false, false);
}

TEST_F(PlaySoundTest, RefreshLeavesFlagsAloneForAbsentKeys) {
    PlaySound* p = makePlayer();
    // Both flags are set away from their default of 1, so a refresh that falls back to the default
    // for a missing key is noticed.
    MyAudioSettings::background = 0;
    MyAudioSettings::soundEffects = 0;
    p->UpdateValuesFromPrefs();
    EXPECT_EQ(MyAudioSettings::background, 0);
    EXPECT_EQ(MyAudioSettings::soundEffects, 0);
    Prefs::setInt(PrefKeys::SFX, 1);
    p->UpdateValuesFromPrefs();
    EXPECT_EQ(MyAudioSettings::background, 0);
    EXPECT_EQ(MyAudioSettings::soundEffects, 1);
}

TEST_F(PlaySoundTest, PausingMusicSkipsASourceWhoseObjectIsGone) {
    PlaySound* p = makePlayer();
    engine.runFor(0.35f);
    // The player's list still has an entry for this object. music1 must not be read once it is
    // gone, so the checks below name other sources instead of calling expectPlaying.
    destroy(&music1->gameObject());
    engine.runFrames(1);
    p->PauseBgMusic();
    EXPECT_FALSE(music2->isPlaying());
    EXPECT_TRUE(engine1->isPlaying());
}

TEST_F(PlaySoundTest, NamedEffectsPlayTheirClipOnceAtThePlayerOnlyWhileEffectsAreOn) {
    struct Case {
        void (PlaySound::*op)();
        AudioClipPtr PlaySound::*clip;
        const char* name;
    };
    const Case cases[] = {
        {&PlaySound::PlayButtonSound, &PlaySound::buttonClickSound, "button"},
        {&PlaySound::PlayCrashSound, &PlaySound::explosionSound, "crash"},
        {&PlaySound::PlaysplashSound, &PlaySound::splashSound, "splash"},
        {&PlaySound::PlayCollectSound, &PlaySound::collectSound, "collect"},
        {&PlaySound::PlayFuelGainSound, &PlaySound::Gain_fuel, "fuel"},
        {&PlaySound::PlayBaloonGainSound, &PlaySound::Gain_baloon, "balloon"},
        {&PlaySound::PlayFailedSound, &PlaySound::mission_failed, "failed"},
        {&PlaySound::PlayCompleteSound, &PlaySound::mission_complete, "complete"},
    };
    // Three different non-zero coordinates, so a swapped axis or a sound left at the origin fails.
    const Vec3 at{4, 1, -7};
    PlaySound* p = makePlayer(at);
    for (const Case& c : cases) p->*c.clip = clip(c.name);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (p->*c.op)();
        auto shots = pointSources();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->clip->name(), c.name);
        EXPECT_EQ(shots[0]->volume, 1.0f);
        EXPECT_TRUE(shots[0]->isPlaying());
        EXPECT_FLOAT_EQ(shots[0]->transform().position().x, at.x);
        EXPECT_FLOAT_EQ(shots[0]->transform().position().y, at.y);
        EXPECT_FLOAT_EQ(shots[0]->transform().position().z, at.z);
        // Removed, with a frame run, so that the empty checks below and the next case's count of
        // one start from no temporary sources.
        destroy(&shots[0]->gameObject());
        engine.runFrames(1);

        MyAudioSettings::soundEffects = 0;
        (p->*c.op)();
        EXPECT_TRUE(pointSources().empty());
        MyAudioSettings::soundEffects = 1;

        AudioClipPtr keep = p->*c.clip;
        p->*c.clip = nullptr;
        (p->*c.op)();
        EXPECT_TRUE(pointSources().empty());
        p->*c.clip = keep;
    }
}

TEST_F(PlaySoundTest, PlayClipAtPointUsesTheGivenPlaceAndVolumeWhileEffectsAreOn) {
    PlaySound* p = makePlayer();
    p->PlayClipAtPoint(clip("horn"), {10, 0, 20}, 0.4f);
    auto shots = pointSources();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->clip->name(), "horn");
    EXPECT_FLOAT_EQ(shots[0]->volume, 0.4f);
    EXPECT_FLOAT_EQ(shots[0]->transform().position().z, 20.0f);

    // No frame has run since the horn, so its source is still alive; a count of one at the end
    // means neither the null clip nor the muted call added another.
    p->PlayClipAtPoint(nullptr, {}, 1);
    MyAudioSettings::soundEffects = 0;
    p->PlayClipAtPoint(clip("horn"), {}, 1);
    EXPECT_EQ(pointSources().size(), 1u);
}

TEST_F(PlaySoundTest, PlayEffectPicksLoopOrOneShotAndStaysSilentWithEffectsOff) {
    struct Case {
        const char* what;
        int effects;
        bool sourceHasClip, clipGiven, loop;
        bool clipPlays;       // the source's own clip, as its main voice
        const char* oneShot;  // clip heard once on top, if any
    };
    const Case cases[] = {
        {"loop plays the source's clip even without a clip argument", 1, true, false, true, true, nullptr},
        {"loop ignores the clip argument", 1, true, true, true, true, nullptr},
        {"the given clip goes once on top", 1, true, true, false, false, "given"},
        {"without a clip the source's own goes once", 1, true, false, false, false, "own"},
        {"nothing to play", 1, false, false, false, false, nullptr},
        {"effects off: loop is silent too", 0, true, true, true, false, nullptr},
        {"effects off: one-shot is silent", 0, true, true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyAudioSettings::soundEffects = c.effects;
        AudioSource* s = source("own", false);
        if (!c.sourceHasClip) s->clip = nullptr;
        for (auto fn : {&PlaySound::PlayEffect, &PlaySound::PlayOneShot}) {
            s->stop();
            fn(s, c.clipGiven ? clip("given") : nullptr, 0.5f, c.loop);
            EXPECT_EQ(s->isClipPlaying(), c.clipPlays);
            auto heard = soundingClips();
            if (c.oneShot) {
                EXPECT_TRUE(s->isPlaying());
                EXPECT_TRUE(has(heard, c.oneShot));
                for (const auto& v : audio->mixer().voices())
                    if (v.clipName == c.oneShot) EXPECT_FLOAT_EQ(v.gain, 0.5f);
            } else if (!c.clipPlays) {
                EXPECT_FALSE(s->isPlaying());
                EXPECT_TRUE(heard.empty());
            }
        }
        destroy(&s->gameObject());
        engine.runFrames(1);
    }
}

}  // namespace
}  // namespace curbside::test
