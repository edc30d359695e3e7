// Network A's wrapper: the reward paid once per showing at its close, reloads
// after every showing, the rewarded interstitial's flag against its object,
// one banner at a time, the one test device, and handlers that run on the main
// thread although the SDK raises its events on its own.
#include "game/ads/AdsFixture.h"

#include "platform/ads_sdk/NetworkASdk.h"

namespace curbside::test {

// Follows one fully watched showing from the show call to the reload. The reward has to arrive at
// the close and not before, and the close has to leave earnReward false so that the next showing
// starts unpaid.
TEST_F(AdsTest, NetworkARewardEarnedThenClosedRefillsOnceAndReloads) {
    start(configFilling(Ar));
    ASSERT_TRUE(a().IsloadedRewardedAd());
    // Stopped by hand, so the true checked after the close can only come from the wrapper's
    // closing path.
    gm->isgame = false;
    a().ShowRewardedAd();
    frames(1);
    ASSERT_TRUE(service->showing());
    EXPECT_FALSE(a().IsloadedRewardedAd()) << "a shown advertisement is not loaded any more";
    // Stops about half a second short of the whole showing, where a refill paid too early would
    // already be visible.
    framesFor(kShow - 0.5f);
    EXPECT_FALSE(refilled()) << "the reward waits for the end of the showing";
    untilClosed();
    EXPECT_TRUE(refilled());
    EXPECT_TRUE(gm->isgame);
    EXPECT_FALSE(a().earnReward);
    EXPECT_TRUE(Log::contains("HandleRewardedAdClosed event received"));
    // One request is the preload made at start and the other follows the close; a third would mean
    // the close reloads twice.
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Rewarded).requested, 2) << "a new rewarded load";
    framesFor(kLoad + 0.1f);
    EXPECT_TRUE(a().IsloadedRewardedAd());
}

TEST_F(AdsTest, NetworkARewardedClosedEarlyPaysNothingReloadsAndLetsTheClockRun) {
    start(configFilling(Ar));
    gm->isgame = false;
    a().ShowRewardedAd();
    // The close button comes up only after closeButtonSeconds, so the wait goes a little past it
    // before looking for the button.
    framesFor(cfg.closeButtonSeconds + 0.1f);
    ASSERT_TRUE(service->closeButtonShown());
    // As the player: close, then confirm that the reward may go.
    ASSERT_TRUE(click("AdCloseButton"));
    EXPECT_TRUE(service->confirmShown());
    EXPECT_TRUE(service->showing()) << "asking first, not closed yet";
    ASSERT_TRUE(click("AdLoseRewardButton"));
    frames(2);
    EXPECT_FALSE(service->showing());
    EXPECT_FALSE(refilled());
    EXPECT_TRUE(gm->isgame) << "the clock goes on from where it stood";
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Rewarded).requested, 2);
    // Checked beside refilled(), so neither the game's refill nor the count of paid rewards may
    // move.
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Rewarded).rewarded, 0);
}

// Guards against a reward carried over: whatever the first showing earned must be used up when it
// closes, or the second, unwatched one would pay again.
TEST_F(AdsTest, NetworkATwoShowingsTheFirstEarnedGiveOneReward) {
    start(configFilling(Ar));
    a().ShowRewardedAd();
    untilClosed();
    ASSERT_TRUE(refilled());
    // Overwrites what the first refill left in set_time, so a second refill would show as a value
    // other than 10.
    gm->set_time = 10;
    framesFor(kLoad + 0.1f);
    ASSERT_TRUE(a().IsloadedRewardedAd());
    // Changed only now, because the first showing had to run to its end to earn its reward.
    service->setHeadlessEnding(AdEnding::ClosedEarly);
    a().ShowRewardedAd();
    untilClosed();
    EXPECT_EQ(gm->set_time, 10) << "the second showing was not watched: no second refill";
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Rewarded).shown, 2);
}

// The wrapper keeps two signs of readiness, a flag and the object itself. A failed presentation
// lowers the flag but keeps the object, so the facade, which reads the flag, and the wrapper's own
// show, which reads the object, give different answers.
TEST_F(AdsTest, NetworkAFailedToPresentIsRetriedByItsShowButSkippedByTheFacade) {
    start(configFilling(Ari | Ai));
    ASSERT_TRUE(a().IsLoadedRewardIntrestitial());
    // Another advertisement on screen makes the rewarded interstitial fail to present.
    a().ShowInterstitial();
    // The interstitial must be on screen before the next show is asked for, or there would be
    // nothing to make it fail.
    frames(1);
    a().ShowRewardedInterstitialAd();
    frames(2);
    EXPECT_TRUE(Log::contains("Rewarded Interstitial failed to present."));
    EXPECT_FALSE(a().isloadedRewardIntrestitial);
    EXPECT_NE(a().rewardedInterstitialAd, nullptr);
    // Clears the screen, so that the shows below are not refused for the same reason as the one
    // above.
    untilClosed();

    // Neither A's rewarded advertisement nor network C is filled here, so the rewarded
    // interstitial is the only source these two chains could pick.
    facade().RewardIntrestitial_First();
    facade().RewardIntrestitial_Last();
    frames(1);
    EXPECT_EQ(shown(AdNetwork::A, AdFormat::RewardedInterstitial), 0) << "the facade tests the flag";

    a().ShowRewardedInterstitialAd();
    frames(1);
    EXPECT_EQ(shown(AdNetwork::A, AdFormat::RewardedInterstitial), 1) << "the wrapper tests the object";
    untilClosed();
    EXPECT_TRUE(refilled());
    // The preload and one reload after the dismissal make two; the failed presentation asked for
    // nothing.
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::RewardedInterstitial).requested, 2) << "reloaded on dismissal";
}

TEST_F(AdsTest, NetworkARewardedInterstitialSkippedLogsAndReloads) {
    start(configFilling(Ari));
    service->setHeadlessEnding(AdEnding::ClosedEarly);
    a().ShowRewardedInterstitialAd();
    untilClosed();
    EXPECT_TRUE(Log::contains("Rewarded Interstitial dismissed."));
    EXPECT_TRUE(Log::contains("ad is skiped"));
    EXPECT_FALSE(refilled());
    // Still false although the second load is already asked for: a request alone does not raise
    // the flag.
    EXPECT_FALSE(a().isloadedRewardIntrestitial);
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::RewardedInterstitial).requested, 2);
}

TEST_F(AdsTest, NetworkARewardedInterstitialLoadFailureIsSilent) {
    start(configFilling(0));
    EXPECT_FALSE(a().isloadedRewardIntrestitial);
    EXPECT_EQ(a().rewardedInterstitialAd, nullptr);
    for (const LogLine& l : Log::lines()) EXPECT_EQ(l.text.find("Rewarded Interstitial"), std::string::npos) << l.text;
    // Shows that loads really failed and that the plain interstitial reports it, so the silence
    // checked in the loop is not just an empty log.
    EXPECT_TRUE(Log::contains("HandleInterstitialFailedToLoad event received with message: no fill here"));
}

TEST_F(AdsTest, NetworkARequestBannerTwiceLeavesOneBannerAndHideRemovesIt) {
    start(configFilling(AllSources));
    a().HideBanner();  // none ever requested: nothing happens
    a().RequestBanner(network_a::AdPosition::Top);
    framesFor(kLoad + 0.1f);
    // Keeps hold of the first banner, because the wrapper's bannerView points to another one after
    // the second request.
    auto first = a().bannerView;
    a().RequestBanner(network_a::AdPosition::Bottom);
    framesFor(kLoad + 0.1f);
    EXPECT_EQ(service->displayedBannerCount(), 1);
    EXPECT_FALSE(first->onScreen());
    EXPECT_TRUE(a().bannerView->onScreen());
    // Both banners did load, so the single one on display is the result of a replacement and not
    // of a load that never came.
    EXPECT_EQ(Log::count("HandleAdLoaded event received"), 2);
    a().HideBanner();
    frames(1);
    EXPECT_EQ(service->displayedBannerCount(), 0);
}

TEST_F(AdsTest, NetworkAEveryRequestCarriesTheOneTestDevice) {
    start(configFilling(AllSources));
    network_a::AdRequest r = a().CreateAdRequest();
    ASSERT_EQ(r.testDevices.size(), 1u);
    EXPECT_EQ(r.testDevices[0], "0123456789ABCDEF0123456789ABCDEF");
    // Compares the request built by hand above with the last one the SDK was given, so a load path
    // that skips CreateAdRequest would be noticed.
    ASSERT_TRUE(network_a::lastRequest().has_value());
    EXPECT_EQ(network_a::lastRequest()->testDevices, r.testDevices);
}

TEST_F(AdsTest, NetworkAEmptyIdentifiersPreloadNothing) {
    AdConfig c = configFilling(AllSources);
    // The identifiers have to be empty before start, since that is when the wrapper preloads.
    c.networkA.interstitialId.clear();
    c.networkA.rewardedId.clear();
    c.networkA.rewardedInterstitialId.clear();
    start(c);
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Interstitial).requested, 0);
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Rewarded).requested, 0);
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::RewardedInterstitial).requested, 0);
    EXPECT_FALSE(a().IsloadedInterstitial());
    EXPECT_FALSE(a().IsloadedRewardedAd());
    a().ShowInterstitial();  // with no object held it logs and asks for one
    EXPECT_TRUE(Log::contains("Interstitial is not ready yet"));
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Interstitial).requested, 1);
}

// Covers the hand-over between threads: the SDK raises an event on its own thread, and the
// wrapper's handler runs on the main thread one frame later.
TEST_F(AdsTest, NetworkAHandlersRunOnTheMainThreadAtTheNextFrame) {
    // The false lets start return before the loads are answered, leaving time to add a handler
    // ahead of the event.
    start(configFilling(Ai | Ar), false);
    const std::thread::id main = std::this_thread::get_id();
    frames(1);  // the wrapper has started and asked for its loads
    ASSERT_NE(a().interstitial, nullptr);
    // A default thread id stands for no thread, so it doubles as the mark that the event has not
    // been raised yet.
    std::thread::id raisedOn;
    // Starts as true so that the check below passes only if the handler ran and found the log line
    // absent.
    bool handledBeforeHandOver = true;
    // Added straight to the advertisement's event, without the wrapper's hand-over, so it sees the
    // thread that raises it.
    a().interstitial->OnAdLoaded += [&](const void*, const network_a::AdEventArgs&) {
        raisedOn = std::this_thread::get_id();
        handledBeforeHandOver = Log::contains("HandleInterstitialLoaded event received");
    };
    // Stops in the very frame the event is raised, before the next one can run the wrapper's
    // handler. The limit of 60 frames turns an unanswered load into a failure instead of an
    // endless wait.
    for (int i = 0; i < 60 && raisedOn == std::thread::id(); ++i) frames(1);
    ASSERT_NE(raisedOn, std::thread::id()) << "the load was never answered";
    EXPECT_NE(raisedOn, main) << "the SDK raises its events on its own thread";
    EXPECT_EQ(raisedOn, service->networkAThread().id());
    EXPECT_FALSE(handledBeforeHandOver) << "the wrapper's handler waits for the main thread";
    EXPECT_FALSE(Log::contains("HandleInterstitialLoaded event received"));
    frames(1);
    EXPECT_TRUE(Log::contains("HandleInterstitialLoaded event received"));

    // The reward path, end to end: the refill switches the button off on the main thread.
    gm->getFuelBtn->setActive(true);
    a().ShowRewardedAd();
    untilClosed();
    // Asserted first, since the recorded thread means something only once the button has been
    // switched off.
    ASSERT_EQ(fuelButton->disables, 1);
    EXPECT_EQ(fuelButton->disabledOn, main);
}

}  // namespace curbside::test
