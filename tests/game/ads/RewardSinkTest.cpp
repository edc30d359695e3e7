// The wrappers' only way up to the level: every rewarded showing, of each
// network's rewarded formats, ends in exactly one report to the registered
// sink, earned or not, and nothing reaches the level run manager around it.
#include "game/ads/AdsFixture.h"
#include "game/ads/RewardSink.h"

#include <functional>

namespace curbside::test {

class RewardSinkTest : public AdsTest {
protected:
    int rewarded = 0;
    int closed = 0;

    void TearDown() override {
        setRewardSink({});  // the counters die with the fixture
        AdsTest::TearDown();
    }
};

TEST_F(RewardSinkTest, EachRewardedShowingReportsOnceToTheRegisteredSink) {
    struct Row {
        const char* what;
        unsigned source;
        std::function<void()> show;
        AdEnding ending;
        bool earned;
    } rows[] = {
        // Network A's rewarded ad pays on its close, after the earn event.
        {"A rewarded, watched", Ar, [this] { a().ShowRewardedAd(); }, AdEnding::WatchedToEnd, true},
        {"A rewarded, closed", Ar, [this] { a().ShowRewardedAd(); }, AdEnding::ClosedEarly, false},
        // Its rewarded interstitial pays on dismissal.
        {"A rewarded interstitial, watched", Ari, [this] { a().ShowRewardedInterstitialAd(); }, AdEnding::WatchedToEnd,
         true},
        {"A rewarded interstitial, closed", Ari, [this] { a().ShowRewardedInterstitialAd(); }, AdEnding::ClosedEarly,
         false},
        // Network C's rewarded video pays when it has finished.
        {"C rewarded video, watched", Crv, [this] { c().ShowRewardedAd(); }, AdEnding::WatchedToEnd, true},
        {"C rewarded video, closed", Crv, [this] { c().ShowRewardedAd(); }, AdEnding::ClosedEarly, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        start(configFilling(r.source));
        rewarded = closed = 0;
        setRewardSink({[this] { ++rewarded; }, [this] { ++closed; }});
        service->setHeadlessEnding(r.ending);
        r.show();
        frames(1);
        ASSERT_TRUE(service->showing());
        untilClosed();
        framesFor(kLoad + 0.1f);  // the reload after the showing reports nothing
        EXPECT_EQ(rewarded, r.earned ? 1 : 0);
        EXPECT_EQ(closed, r.earned ? 0 : 1);
        EXPECT_FALSE(refilled()) << "the run manager, not registered now, is not paid around the sink";
    }
}

TEST_F(RewardSinkTest, WithNoSinkAShowingEndsQuietly) {
    start(configFilling(Ar));
    setRewardSink({});
    a().ShowRewardedAd();
    untilClosed();
    EXPECT_FALSE(refilled());
    EXPECT_TRUE(Log::contains("HandleRewardedAdClosed event received"));
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Rewarded).requested, 2) << "reloaded as usual";
}

}  // namespace curbside::test
