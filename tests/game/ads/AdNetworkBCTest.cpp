// Network B's hidden banner and its orientation rule, its interstitial's
// reloads; network C's placement flags, its one reward per finished rewarded
// video, and shows that trust only the SDK's own readiness.
#include "game/ads/AdsFixture.h"

#include "platform/ads_sdk/NetworkBSdk.h"
#include "platform/ads_sdk/NetworkCSdk.h"
#include "platform/ui/UiRect.h"

namespace curbside::test {

// --- network B -------------------------------------------------------------

TEST_F(AdsTest, NetworkBShowBannerBeforeItsLoadShowsNothingAndLoadsThenDisplays) {
    AdConfig c = configFilling(AllSources);
    c.networkB.bannerId.clear();  // no banner at start: the first ShowBanner finds none loaded
    start(c);
    c.networkB.bannerId = "banner-b";
    // Given to the wrapper only after start, so the show below has an identifier to load with
    // while start had none.
    b().BannerID = "banner-b";
    b().ShowBanner(AdNetworkB::Top);
    // Start asked for no banner, so this one request comes from the show call.
    EXPECT_EQ(counts(AdNetwork::B, AdFormat::Banner).requested, 1) << "it starts a load";
    frames(1);
    EXPECT_EQ(service->displayedBannerCount(), 0);
    framesFor(kLoad + 0.1f);
    EXPECT_TRUE(b().isBannerloaded);
    EXPECT_EQ(service->displayedBannerCount(), 0) << "loaded banners stay hidden";
    // A second call is needed: the first one started the load but did not leave an order to
    // display the banner when it arrives.
    b().ShowBanner(AdNetworkB::Top);
    frames(1);
    ASSERT_EQ(service->displayedBannerCount(), 1);
    EXPECT_EQ(b().currentAdViewPosition, AdNetworkB::Custom) << "ShowBanner does not change the remembered position";
}

// When the screen turns, the banner is replaced at the position the wrapper remembers, not at the
// one last passed to ShowBanner. A remembered Custom becomes an offset of 100, while a position
// set through SetAdViewPosition is kept.
TEST_F(AdsTest, NetworkBOrientationChangeReplacesTheBannerAtItsRememberedPosition) {
    Screen::setSize(1920, 1080);
    start(configFilling(AllSources));
    GameObject& obj = b().gameObject();
    ASSERT_TRUE(b().isBannerloaded);
    b().ShowBanner(AdNetworkB::Top);
    // Settles the layout in landscape first, so that the turns below are what the wrapper's
    // rectangle reports.
    ui->updateLayout();
    // The wrapper's own rectangle tells it when the screen turns.
    auto* rect = obj.getComponent<UiRect>();
    ASSERT_NE(rect, nullptr);
    struct Row {
        const char* what;
        int setFirst;  // -1: leave as loaded (custom)
        BannerPlace expected;
    } rows[] = {
        {"custom from the load goes to offset 100", -1, {BannerPlace::Offset, AdNetworkB::kCustomOffset}},
        {"a position set on purpose stays", AdNetworkB::Top, {BannerPlace::Top, 0}},
    };
    // Flipped at the top of each row: the first row turns to 1080 x 1920 and the second back to
    // 1920 x 1080, so both directions are tried.
    bool portrait = false;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Only a row with a real position goes through SetAdViewPosition; -1 leaves the Custom
        // value in place from the load.
        if (r.setFirst >= 0) b().SetAdViewPosition(r.setFirst);
        b().ShowBanner(AdNetworkB::Top);
        portrait = !portrait;
        Screen::setSize(portrait ? 1080 : 1920, portrait ? 1920 : 1080);
        ui->updateLayout();
        frames(1);
        EXPECT_EQ(b().currentScreenOrientation, Screen::orientation());
        std::optional<BannerPlace> now;
        // The test does not know the banner's id, which changes with each replacement, so it tries
        // 1 to 63 and takes the first that has a place.
        for (uint64_t id = 1; id < 64 && !now; ++id) now = service->bannerPlace(id);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->slot, r.expected.slot);
        EXPECT_EQ(now->offset, r.expected.offset);
    }
    // A size change that keeps the orientation leaves the banner alone.
    b().ShowBanner(AdNetworkB::Bottom);
    // After two flips portrait is false again, so this gives 1800 x 1000: a new size, but still
    // landscape.
    Screen::setSize(portrait ? 1000 : 1800, portrait ? 1800 : 1000);
    ui->updateLayout();
    std::optional<BannerPlace> now;
    for (uint64_t id = 1; id < 64 && !now; ++id) now = service->bannerPlace(id);
    ASSERT_TRUE(now.has_value());
    // A replaced banner would stand at Top, the position remembered since the second row, so
    // Bottom shows it was left alone.
    EXPECT_EQ(now->slot, BannerPlace::Bottom);
    // The screen size is set class-wide and not on this test's objects, so it is put back for
    // whatever runs next.
    Screen::setSize(1920, 1080);
}

TEST_F(AdsTest, NetworkBHideBannerAlwaysLogsAndLoadsAFreshHiddenOne) {
    start(configFilling(AllSources));
    b().ShowBanner(AdNetworkB::Top);
    frames(1);
    ASSERT_EQ(service->displayedBannerCount(), 1);
    // Taken after the preload at start, so the checks below count only the loads that HideBanner
    // asks for.
    const int loads = counts(AdNetwork::B, AdFormat::Banner).requested;
    b().HideBanner();
    frames(1);
    EXPECT_EQ(Log::count("AdViewTest was destroyed!"), 1);
    EXPECT_EQ(service->displayedBannerCount(), 0);
    EXPECT_FALSE(b().isBannerloaded);
    EXPECT_EQ(counts(AdNetwork::B, AdFormat::Banner).requested, loads + 1);
    framesFor(kLoad + 0.1f);
    EXPECT_TRUE(b().isBannerloaded);
    EXPECT_EQ(service->displayedBannerCount(), 0) << "the fresh one stays hidden";
    // Drops the held banner by hand to reach the case where HideBanner has nothing to destroy.
    b().adView = nullptr;
    b().HideBanner();  // with none held it still logs and loads
    EXPECT_EQ(Log::count("AdViewTest was destroyed!"), 2);
    // One load from each of the two HideBanner calls, whether or not a banner was held.
    EXPECT_EQ(counts(AdNetwork::B, AdFormat::Banner).requested, loads + 2);
}

TEST_F(AdsTest, NetworkBInterstitialReloadsAfterItsCloseAndOnlyThenIsReadyAgain) {
    start(configFilling(AllSources));
    ASSERT_TRUE(b().isLoadedIntrestitial);
    b().ShowInterstitial();
    // Checked before any frame runs, so the flag falls in the show call itself and not in a later
    // event.
    EXPECT_FALSE(b().isLoadedIntrestitial) << "cleared at the show call";
    frames(2);
    EXPECT_TRUE(Log::contains("Interstitial ad logged impression."));
    untilClosed();
    EXPECT_TRUE(Log::contains("Interstitial ad did close."));
    EXPECT_TRUE(b().didClose);
    // The wrapper logs this for an advertisement destroyed before its close; together with
    // didClose it shows the close was noticed first.
    EXPECT_FALSE(Log::contains("Interstitial activity destroyed without being closed first."));
    EXPECT_FALSE(b().isLoadedIntrestitial);
    // The preload and the reload after the close. The flag above is still false because only a
    // finished load raises it.
    EXPECT_EQ(counts(AdNetwork::B, AdFormat::Interstitial).requested, 2);
}

// With nothing loaded, each show call makes a new advertisement object and starts its load instead
// of showing. The request is not remembered, so nothing appears on screen afterwards.
TEST_F(AdsTest, NetworkBShowWithNothingLoadedStartsLoadsAndAbandonsTheFirst) {
    start(configFilling(0));
    EXPECT_TRUE(Log::contains("Interstitial ad failed to load with error: no fill here"));
    // Holding each object here keeps it alive for comparison after the wrapper has moved on to the
    // next one.
    auto first = b().interstitialAd;
    b().ShowInterstitial();
    auto second = b().interstitialAd;
    // Called again with no frame in between, so the second object is replaced while its load is
    // still unanswered.
    b().ShowInterstitial();
    EXPECT_NE(first, second);
    EXPECT_NE(second, b().interstitialAd);
    EXPECT_FALSE(second->disposed()) << "abandoned, not disposed";
    // The failed preload from start and one load for each of the two shows.
    EXPECT_EQ(counts(AdNetwork::B, AdFormat::Interstitial).requested, 3);
    frames(1);
    EXPECT_EQ(totalShown(), 0);
}

TEST_F(AdsTest, NetworkBSecondWrapperAfterInitialisationLoadsNothing) {
    start(configFilling(AllSources));
    const int loads = counts(AdNetwork::B, AdFormat::Interstitial).requested;
    GameObject* other = createObject("OtherB");
    AdNetworkB* second = other->addComponent<AdNetworkB>();
    // Both identifiers are filled in before the first frame, so missing ones cannot be the reason
    // that nothing is loaded.
    second->BannerID = "banner-b";
    second->IntrestitialID = "interstitial-b";
    frames(2);
    EXPECT_EQ(counts(AdNetwork::B, AdFormat::Interstitial).requested, loads);
    EXPECT_NE(AdNetworkB::Instance(), second);
}

// --- network C -------------------------------------------------------------

TEST_F(AdsTest, NetworkCReadyForAnUnknownPlacementSetsTheVideoFlag) {
    start(configFilling(0));
    // Lowered by hand, so only the OnAdsReady call below can raise it.
    c().isloadedVideoAd = false;
    // Any name other than the rewarded placement's counts as the plain video, so a rewarded
    // placement under another name would raise the wrong flag.
    c().OnAdsReady("someOtherPlacement");
    EXPECT_TRUE(c().isloadedVideoAd);
    EXPECT_FALSE(c().isloadedRewardedVideoAd);
    c().OnAdsReady("rewardedVideo");
    EXPECT_TRUE(c().isloadedRewardedVideoAd);
}

TEST_F(AdsTest, NetworkCFinishedRewardedVideoRewardsOnceAndIsPreparedAgain) {
    start(configFilling(Cv | Crv));
    ASSERT_TRUE(c().isloadedRewardedVideoAd);
    c().ShowRewardedAd();
    frames(2);
    EXPECT_TRUE(Log::contains("OnAdsDidStart: network C video started"));
    untilClosed();
    EXPECT_TRUE(refilled());
    EXPECT_FALSE(c().isloadedRewardedVideoAd);
    // Wipes the mark of the first refill, so a second one during the reload wait would change the
    // value.
    gm->set_time = 10;
    framesFor(kLoad + 0.1f);
    EXPECT_TRUE(c().isloadedRewardedVideoAd) << "the SDK prepares it again by itself";
    EXPECT_EQ(gm->set_time, 10) << "one reward per showing";
}

// A reward needs both the rewarded placement and a Finished result. The flag that falls depends on
// the placement alone, whatever the result, and the other placement's flag is left as it was.
TEST_F(AdsTest, NetworkCFinishResultsTable) {
    struct Row {
        const char* placement;
        network_c::ShowResult result;
        bool rewards;
        bool clearsRewarded, clearsVideo;
    } rows[] = {
        {"rewardedVideo", network_c::ShowResult::Finished, true, true, false},
        {"rewardedVideo", network_c::ShowResult::Skipped, false, true, false},
        {"rewardedVideo", network_c::ShowResult::Failed, false, true, false},
        {"video", network_c::ShowResult::Finished, false, false, true},
        {"video", network_c::ShowResult::Skipped, false, false, true},
    };
    start(configFilling(Cv | Crv));
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.placement) + " result " + std::to_string(int(r.result)));
        // Both flags are raised anew for each row, so a cleared one belongs to this row and the
        // untouched one can be told apart.
        c().isloadedVideoAd = c().isloadedRewardedVideoAd = true;
        gm->set_time = 10;
        gm->isgame = false;
        // Calls the SDK's callback directly, without a showing, so each placement can be paired
        // with the result the row needs.
        c().OnAdsDidFinish(r.placement, r.result);
        EXPECT_EQ(refilled(), r.rewards);
        EXPECT_EQ(c().isloadedRewardedVideoAd, !r.clearsRewarded);
        EXPECT_EQ(c().isloadedVideoAd, !r.clearsVideo);
    }
}

TEST_F(AdsTest, NetworkCErrorClearsBothFlagsAndTheFacadeSkipsIt) {
    start(configFilling(AllSources));
    ASSERT_TRUE(c().isloadedVideoAd && c().isloadedRewardedVideoAd);
    // Only the callback is called and the SDK's loaded videos are left alone, so the facade's
    // skipping of C below comes from the flags.
    c().OnAdsDidError("the network says no");
    EXPECT_FALSE(c().isloadedVideoAd);
    EXPECT_FALSE(c().isloadedRewardedVideoAd);
    EXPECT_TRUE(Log::contains("OnAdsDidError: network C reported an error"));
    facade().Intrestitial_NetworkC_First();
    frames(1);
    EXPECT_EQ(shown(AdNetwork::C, AdFormat::Video), 0);
    // B comes next after C in this chain and is ready, so it is shown in C's place.
    EXPECT_EQ(shown(AdNetwork::B, AdFormat::Interstitial), 1);
    // B's interstitial has to leave the screen before the rewarded chain is asked for the next
    // one.
    untilClosed();
    facade().RewardedVideo();
    frames(1);
    EXPECT_EQ(shown(AdNetwork::C, AdFormat::RewardedVideo), 0);
    EXPECT_EQ(shown(AdNetwork::A, AdFormat::Rewarded), 1);
}

// The flags guide the facade, but the wrapper's own shows ask the SDK. Unlike network B's
// ShowInterstitial, a refused show here leaves the state as it was.
TEST_F(AdsTest, NetworkCShowWhileTheSdkSaysNotReadyDoesNothingWhateverTheFlag) {
    start(configFilling(0));
    c().isloadedVideoAd = true;
    c().isloadedRewardedVideoAd = true;
    c().ShowVideoAd();
    c().ShowRewardedAd();
    frames(1);
    EXPECT_EQ(totalShown(), 0);
    EXPECT_TRUE(c().isloadedVideoAd) << "no flag change";
    EXPECT_FALSE(refilled());
}

}  // namespace curbside::test
