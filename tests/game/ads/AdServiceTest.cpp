// The simulated service's own promises: the frequency cap across networks,
// the game held still under a showing and handed back exactly as it was, a
// close button within the configured time, and loads that repeat with the seed.
#include "game/ads/AdsFixture.h"

#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"

namespace curbside::test {

// Drives the simulated ad service, mostly through the advertising facade, and checks what reaches
// the screen, the game's clock and the service's counters. The usual path is start(), which builds
// a fresh engine and lets the preloads answer, then a request, then at least one frame before the
// showing is looked at. untilClosed() runs a showing out and steps two more frames, so the
// wrappers have heard of the close before anything is asserted. Refusals are told apart by their
// own counters, so a test can see why nothing showed as well as that nothing did.
TEST_F(AdsTest, FrequencyCapAllowsOneInterstitialPer30Seconds) {
    struct Row {
        const char* what;
        float gap;     // real seconds between the two requests
        int expected;  // interstitials shown
    } rows[] = {
        {"10 s apart: the second is refused", 10, 1},
        {"40 s apart: both show", 40, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        start(configFilling(AllSources));
        facade().Intrestitial_NetworkA_First();
        untilClosed();
        // The second request comes `gap` seconds after the first went up.
        framesFor(r.gap - kShow - 0.05f);
        // The wait above leaves out the 3 s the first showing took and about three frames of
        // stepping: for a gap of 10 it runs 6.95 s, which puts this request about 10 s after the
        // first.
        facade().Intrestitial_NetworkB_First();
        frames(1);
        untilClosed();
        // Videos are summed too, because network C's full-screen advertisement is a video and a
        // request may end up there.
        int shownNow = 0;
        for (auto f : {AdFormat::Interstitial, AdFormat::Video})
            for (auto n : {AdNetwork::A, AdNetwork::B, AdNetwork::C}) shownNow += shown(n, f);
        EXPECT_EQ(shownNow, r.expected);
        int capped = 0;
        for (auto n : {AdNetwork::A, AdNetwork::B, AdNetwork::C}) capped += counts(n, AdFormat::Interstitial).capped;
        // Two requests were made, so those not shown must have been capped: 2 - 1 = 1 for the 10 s
        // row and 2 - 2 = 0 for the 40 s row.
        EXPECT_EQ(capped, 2 - r.expected);
    }
}

TEST_F(AdsTest, FrequencyCapDefersReloadsAndNeverHoldsBackARewardedAd) {
    start(configFilling(AllSources));
    facade().Intrestitial_NetworkA_First();
    untilClosed();
    // Network A reloads at once on close, but the network answers only once the window is over.
    framesFor(kLoad + 1);
    // A load normally answers after 0.5 s and 1.5 s have passed since the close, so an empty slot
    // here means the answer was held back and not merely slow.
    EXPECT_FALSE(a().IsloadedInterstitial());
    // The player asks for a reward right after the interstitial: it shows.
    gm->isgame = false;
    facade().RewardIntrestitial_First();
    frames(1);
    EXPECT_TRUE(service->showing());
    untilClosed();
    // The clock starts at 10 and the reward sets it to 120, so this proves the reward was paid and
    // not only that the showing ran.
    EXPECT_TRUE(refilled());
    framesFor(30);
    EXPECT_TRUE(a().IsloadedInterstitial()) << "answered once the window passed";
}

TEST_F(AdsTest, AShowingHoldsTheGameStillAndGivesBackExactlyWhatItFound) {
    struct Row {
        const char* what;
        float scale;
        // The third row is needed because a service that simply switched audio back on at the end
        // would pass the other two.
        bool audioPaused;
    } rows[] = {
        {"a game running", 1, false},
        {"a game the player had paused", 0.0001f, false},
        {"a game with its audio off", 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        start(configFilling(AllSources));
        Time::setTimeScale(r.scale);
        AudioListener::pause = r.audioPaused;
        facade().NetworkA_Show_Intrestitial();
        frames(2);
        ASSERT_TRUE(service->showing());
        EXPECT_FLOAT_EQ(Time::timeScale(), AdService::kPausedTimeScale);
        EXPECT_TRUE(AudioListener::pause);
        untilClosed();
        EXPECT_FLOAT_EQ(Time::timeScale(), r.scale);
        EXPECT_EQ(AudioListener::pause, r.audioPaused);
    }
}

// No frame passes between the request and the pause, so a time scale remembered at the moment of
// the request would be 1 and would undo the player's pause on closing.
TEST_F(AdsTest, APauseSetInTheFrameThatAskedStaysAfterTheShowing) {
    start(configFilling(AllSources));
    Time::setTimeScale(1);
    // As the pause button does: ask for the advertisement, then pause.
    facade().NetworkA_Show_Intrestitial();
    Time::setTimeScale(0.0001f);
    untilClosed();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
}

TEST_F(AdsTest, WhatTheGameSetsUnderAShowingIsWhatItGetsBack) {
    start(configFilling(AllSources));
    Time::setTimeScale(0.0001f);
    facade().NetworkA_Show_Intrestitial();
    frames(2);
    // The service must keep two values apart here: the scale it holds the game at, and the one the
    // game last asked for. Giving back the 0.0001 found at the start would leave the new scene
    // paused.
    Time::setTimeScale(1);  // a scene that starts under the advertisement
    frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), AdService::kPausedTimeScale) << "still held";
    untilClosed();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(AdsTest, TheCloseButtonComesWithinItsTimeAndAnInterstitialClosesAtOnce) {
    AdConfig c = configFilling(AllSources);
    // The creative runs far longer than the button's delay, so the button's time can only come
    // from closeButtonSeconds. The checks at 4.8 s and 5.2 s sit on either side of the 5 s limit.
    c.settings(AdNetwork::A, AdFormat::Interstitial).showSeconds = 30;
    c.closeButtonSeconds = 5;
    start(c);
    facade().NetworkA_Show_Intrestitial();
    framesFor(4.8f);
    EXPECT_FALSE(service->closeButtonShown());
    EXPECT_FALSE(click("AdCloseButton"));
    framesFor(0.4f);
    EXPECT_TRUE(service->closeButtonShown());
    ASSERT_TRUE(click("AdCloseButton"));
    EXPECT_FALSE(service->showing()) << "no question for an interstitial";
    // The showing goes down at the click itself, but the closed event reaches the wrapper on a
    // later frame, so the log is read only after stepping.
    frames(2);
    EXPECT_TRUE(Log::contains("HandleInterstitialClosed event received"));
}

TEST_F(AdsTest, KeepWatchingResumesARewardedShowingThatThenPays) {
    start(configFilling(Ar));
    a().ShowRewardedAd();
    framesFor(cfg.closeButtonSeconds + 0.1f);
    ASSERT_TRUE(click("AdCloseButton"));
    ASSERT_TRUE(service->confirmShown());
    // The click came about 1.1 s into a 3 s showing. The clock must stand still while the question
    // is up, and the remaining 1.9 s or so must then play before the reward is paid.
    const float at = service->showingElapsed();
    framesFor(1);
    EXPECT_FLOAT_EQ(service->showingElapsed(), at) << "the creative waits for the answer";
    ASSERT_TRUE(click("AdKeepWatchingButton"));
    untilClosed();
    EXPECT_TRUE(refilled());
}

TEST_F(AdsTest, FillIsDrawnFromTheSeedSoRunsRepeat) {
    // Builds its own engine because start() fixes the seed at 7. Only the ad service is added, so
    // the facade, the scene objects and the input pointer are not available in this test.
    auto outcome = [&](uint32_t seed) {
        AdConfig c = configFilling(AllSources);
        c.settings(AdNetwork::B, AdFormat::Interstitial).fillRate = 0.5f;
        engine.reset();
        cfg = c;
        engine = std::make_unique<Engine>();
        service = engine->addSystem(std::make_unique<AdService>(*engine, cfg, seed, true));
        std::string fills;
        for (int i = 0; i < 24; ++i)
            service->startLoad(AdNetwork::B, AdFormat::Interstitial,
                               [&](bool filled, const std::string&) { fills += filled ? '1' : '0'; });
        // One second covers the 0.5 s load time. The callbacks write to a local string by
        // reference, so all 24 must have answered before the lambda returns; the size check below
        // confirms it.
        frames(60);
        return fills;
    };
    const std::string first = outcome(3);
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(outcome(3), first);
    // Both outcomes must occur, or a service that ignored the seed and always filled would pass
    // the comparison above.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(AdsTest, TheBackKeyBelongsToTheShowingWhileItIsUp) {
    start(configFilling(Ar));
    a().ShowRewardedAd();
    frames(2);
    int backsSeen = 0;
    auto back = [&] {
        input->pressBack();
        frames(1);
        backsSeen += Input::backPressed() ? 1 : 0;  // what the game's behaviours would read
    };
    back();
    EXPECT_TRUE(service->showing()) << "before its close button, back does nothing";
    // With the three frames already run this makes about 1.05 s, just past the 1 s close button
    // delay and well short of the 3 s showing.
    framesFor(cfg.closeButtonSeconds);
    back();
    EXPECT_TRUE(service->confirmShown()) << "a rewarded one asks first";
    back();
    EXPECT_FALSE(service->confirmShown()) << "back again answers keep watching";
    EXPECT_TRUE(service->showing());
    EXPECT_EQ(backsSeen, 0) << "the game never sees those presses";
    untilClosed();
    back();
    EXPECT_EQ(backsSeen, 1) << "with no advertisement up the game has its back key again";
}

// --- pacing ------------------------------------------------------------------

TEST_F(AdsTest, PacingLetsOneFullScreenAdvertThroughPerWindowOfPlay) {
    // The window is 180 s of play. The third row spends 220 real seconds but only 100 of play, so
    // it is held back. The last row splits its 190 s into 95 before and 95 after the reward, so a
    // window restarted by the rewarded showing would wrongly refuse the second request. Every row
    // is well past the 30 s frequency cap, which leaves pacing as the only reason to refuse.
    struct Row {
        const char* what;
        float playBefore;  // s of play (time scale 1) between the two asks
        float pausedFor;   // then real s with the game paused
        bool rewardedBetween;
        bool secondShows;
    } rows[] = {
        {"100 s of play: held back", 100, 0, false, false},
        {"190 s of play: both show", 190, 0, false, true},
        {"100 s of play and 120 s paused: a pause is no play", 100, 120, false, false},
        {"a rewarded showing between neither counts nor restarts the window", 190, 0, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AdConfig c = configFilling(AllSources);
        for (AdNetwork n : {AdNetwork::A, AdNetwork::B}) c.settings(n, AdFormat::Interstitial).pacingSeconds = 180;
        c.settings(AdNetwork::C, AdFormat::Video).pacingSeconds = 180;
        start(c);
        facade().Intrestitial_NetworkA_First();
        untilClosed();
        framesFor(r.playBefore / 2);
        if (r.rewardedBetween) {
            gm->isgame = false;
            facade().RewardIntrestitial_First();
            frames(1);
            EXPECT_TRUE(service->showing()) << "the player's own reward is never held back";
            untilClosed();
        }
        framesFor(r.playBefore / 2);
        Time::setTimeScale(0.0001f);
        framesFor(r.pausedFor);
        Time::setTimeScale(1);
        facade().Intrestitial_NetworkB_First();
        frames(1);
        EXPECT_EQ(service->showing(), r.secondShows);
        untilClosed();
        int pacing = 0;
        for (auto [n, f] : {std::pair{AdNetwork::A, AdFormat::Interstitial},
                            {AdNetwork::B, AdFormat::Interstitial},
                            {AdNetwork::C, AdFormat::Video}})
            pacing += counts(n, f).suppressedPacing;
        // The sum covers all three full-screen sources, so a refused request must be counted once
        // and not once for each source it might have tried.
        EXPECT_EQ(pacing, r.secondShows ? 0 : 1);
    }
}

TEST_F(AdsTest, NoFullScreenAdvertUntilTheGraceMarkIsSaved) {
    AdConfig c = configFilling(AllSources);
    c.graceUntilSavedKey = "oneFirstTime";
    start(c);
    facade().NetworkA_Show_Intrestitial();
    facade().Intrestitial_NetworkC_First();
    frames(1);
    EXPECT_FALSE(service->showing());
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Interstitial).suppressedGrace, 1);
    EXPECT_EQ(counts(AdNetwork::C, AdFormat::Video).suppressedGrace, 1);
    EXPECT_TRUE(a().IsloadedInterstitial()) << "held back, still loaded for later";
    // A reward the player asks for shows all the same.
    gm->isgame = false;
    facade().RewardIntrestitial_First();
    frames(1);
    EXPECT_TRUE(service->showing());
    untilClosed();
    // The mark is saved while the service is running, and the very next request must see it
    // without a restart.
    Prefs::setInt("oneFirstTime", 1);
    facade().NetworkA_Show_Intrestitial();
    frames(1);
    EXPECT_TRUE(service->showing()) << "past the grace";
    // Exactly one: the request refused during the grace was dropped and did not show later by
    // itself.
    EXPECT_EQ(shown(AdNetwork::A, AdFormat::Interstitial), 1);
}

TEST_F(AdsTest, AHeldShowingWaitsOffTheScreenAndGoesUpOnceLetGo) {
    start(configFilling(AllSources));
    service->holdShowings(true);
    facade().Intrestitial_NetworkA_First();
    framesFor(2);
    EXPECT_TRUE(service->showingWaits());
    EXPECT_EQ(shown(AdNetwork::A, AdFormat::Interstitial), 0) << "not on screen yet";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the game runs on under the hold";
    // A second request during the hold is not queued behind the first, or two advertisements would
    // follow each other when the hold ends.
    facade().Intrestitial_NetworkB_First();
    frames(1);
    EXPECT_EQ(shown(AdNetwork::B, AdFormat::Interstitial), 0) << "one waiting is enough";
    service->holdShowings(false);
    frames(1);
    EXPECT_FALSE(service->showingWaits());
    EXPECT_EQ(shown(AdNetwork::A, AdFormat::Interstitial), 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), AdService::kPausedTimeScale);
    untilClosed();
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Interstitial).closed, 1);
}

}  // namespace curbside::test
