// The facade's six chains against the readiness that changes their choice,
// and the facade's one-per-run life across scene loads.
#include "game/ads/AdsFixture.h"

#include <optional>

namespace curbside::test {

namespace {

struct Shown {
    AdNetwork network;
    AdFormat format;
};

struct ChainCase {
    const char* name;
    void (AdManager::*op)();
    unsigned ready;               // sources with an advertisement loaded
    std::optional<Shown> expect;  // what goes on screen; nullopt: nothing
    const char* log = nullptr;    // a not-ready line the fallback writes
    int newLoads = 0;             // loads the call itself asks for
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

using M = AdManager;
constexpr AdNetwork A = AdNetwork::A, B = AdNetwork::B, C = AdNetwork::C;

const ChainCase kChains[] = {
    // Interstitial chain B, A, C.
    {"BFirstAllReady", &M::Intrestitial_NetworkB_First, Ai | Bi | Cv, Shown{B, AdFormat::Interstitial}},
    {"BFirstOnlyA", &M::Intrestitial_NetworkB_First, Ai | Cv, Shown{A, AdFormat::Interstitial}},
    {"BFirstOnlyC", &M::Intrestitial_NetworkB_First, Cv, Shown{C, AdFormat::Video}},
    {"BFirstNothing", &M::Intrestitial_NetworkB_First, 0, std::nullopt},
    // Interstitial chain A, B, C.
    {"AFirstAllReady", &M::Intrestitial_NetworkA_First, Ai | Bi | Cv, Shown{A, AdFormat::Interstitial}},
    {"AFirstOnlyB", &M::Intrestitial_NetworkA_First, Bi | Cv, Shown{B, AdFormat::Interstitial}},
    {"AFirstOnlyC", &M::Intrestitial_NetworkA_First, Cv, Shown{C, AdFormat::Video}},
    {"AFirstNothing", &M::Intrestitial_NetworkA_First, 0, std::nullopt},
    {"AShowWithBReadyToo", &M::NetworkA_Show_Intrestitial, Ai | Bi, Shown{A, AdFormat::Interstitial}},
    // Interstitial chain C, B, A; A is asked last without a test.
    {"CFirstAllReady", &M::Intrestitial_NetworkC_First, Ai | Bi | Cv, Shown{C, AdFormat::Video}},
    {"CFirstBAndA", &M::Intrestitial_NetworkC_First, Ai | Bi, Shown{B, AdFormat::Interstitial}},
    {"CFirstOnlyA", &M::Intrestitial_NetworkC_First, Ai, Shown{A, AdFormat::Interstitial}},
    {"CFirstNothing", &M::Intrestitial_NetworkC_First, 0, std::nullopt, "Interstitial is not ready yet", 1},
    // Rewarded chain C, A.
    {"RewardedVideoBoth", &M::RewardedVideo, Ar | Crv, Shown{C, AdFormat::RewardedVideo}},
    {"RewardedVideoOnlyA", &M::RewardedVideo, Ar, Shown{A, AdFormat::Rewarded}},
    {"RewardedVideoNothing", &M::RewardedVideo, 0, std::nullopt, "Rewarded ad is not ready yet", 1},
    // A rewarded interstitial, A rewarded, C rewarded video.
    {"FirstAll", &M::RewardIntrestitial_First, Ari | Ar | Crv, Shown{A, AdFormat::RewardedInterstitial}},
    {"FirstBothOfA", &M::RewardIntrestitial_First, Ari | Ar, Shown{A, AdFormat::RewardedInterstitial}},
    {"FirstRewardedAndC", &M::RewardIntrestitial_First, Ar | Crv, Shown{A, AdFormat::Rewarded}},
    {"FirstOnlyC", &M::RewardIntrestitial_First, Crv, Shown{C, AdFormat::RewardedVideo}},
    {"FirstNothing", &M::RewardIntrestitial_First, 0, std::nullopt},
    // The same sources the other way round.
    {"LastAll", &M::RewardIntrestitial_Last, Ari | Ar | Crv, Shown{C, AdFormat::RewardedVideo}},
    {"LastBothOfA", &M::RewardIntrestitial_Last, Ari | Ar, Shown{A, AdFormat::Rewarded}},
    {"LastOnlyRewardedInterstitial", &M::RewardIntrestitial_Last, Ari, Shown{A, AdFormat::RewardedInterstitial}},
    {"LastOnlyA", &M::RewardIntrestitial_Last, Ar, Shown{A, AdFormat::Rewarded}},
    {"LastNothing", &M::RewardIntrestitial_Last, 0, std::nullopt},
};

bool rewardedChain(void (AdManager::*op)()) {
    return op == &M::RewardedVideo || op == &M::RewardIntrestitial_First || op == &M::RewardIntrestitial_Last;
}

}  // namespace

class AdChainTest : public AdsTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(AdChainTest, ShowsTheFirstReadySourceInItsOrder) {
    const ChainCase& k = GetParam();
    // Network C reports an error for a placement it cannot fill, which clears
    // both its flags; its other placement is filled so that the error never
    // hides the one the case is about.
    start(configFilling(k.ready | (rewardedChain(k.op) ? Cv : Crv)));
    const int loadsBefore = totalRequested();
    const int linesBefore = static_cast<int>(Log::lines().size());

    (facade().*k.op)();

    EXPECT_EQ(totalRequested() - loadsBefore, k.newLoads);
    if (k.log) EXPECT_TRUE(Log::contains(k.log));
    frames(1);
    if (k.expect) {
        EXPECT_EQ(totalShown(), 1);
        EXPECT_EQ(shown(k.expect->network, k.expect->format), 1)
            << adNetworkName(k.expect->network) << " " << adFormatName(k.expect->format);
        EXPECT_TRUE(service->showing());
    } else {
        EXPECT_EQ(totalShown(), 0);
        EXPECT_FALSE(service->showing());
        if (!k.log) {
            // Nothing at all: only the facade's own line of what it was asked.
            EXPECT_EQ(static_cast<int>(Log::lines().size()) - linesBefore, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, AdChainTest, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ASecondFacadeWithAReloadedSceneRemovesItsOwnObject) {
    start(configFilling(AllSources));
    AdManager* first = AdManager::Instance();
    AdNetworkA* firstA = AdNetworkA::Instance();
    ASSERT_TRUE(firstA->IsloadedInterstitial());
    GameObject* second = nullptr;
    engine->registerScene(1, SceneDefinition{"again", {[&] {
                                                 // What a scene that carries its own facade brings along.
                                                 second = createObject("AdManager");
                                                 second->addComponent<AdManager>();
                                                 second->addComponent<AdNetworkA>();
                                                 second->addComponent<AdNetworkB>();
                                                 second->addComponent<AdNetworkC>();
                                             }}});
    Ref<GameObject> secondRef;
    engine->loadSceneNow(1);
    secondRef = second;
    frames(2);
    EXPECT_EQ(AdManager::Instance(), first);
    EXPECT_FALSE(secondRef) << "the duplicate's object is destroyed";
    EXPECT_EQ(AdNetworkA::Instance(), firstA) << "the wrappers live on with the first facade";
    EXPECT_TRUE(firstA->IsloadedInterstitial()) << "and keep what they had loaded";
    EXPECT_EQ(&AdNetworkB::Instance()->gameObject(), &first->gameObject());
    EXPECT_EQ(&AdNetworkC::Instance()->gameObject(), &first->gameObject());
    // A single preload of each: the duplicate's wrappers never asked for anything.
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Interstitial).requested, 1);
    EXPECT_EQ(counts(AdNetwork::B, AdFormat::Interstitial).requested, 1);

    facade().Intrestitial_NetworkA_First();
    frames(1);
    EXPECT_EQ(shown(AdNetwork::A, AdFormat::Interstitial), 1);
}

}  // namespace curbside::test

namespace curbside::test {

TEST_F(AdsTest, TheFacadeKeepsCountsNotAListThatGrowsWithEveryLevel) {
    // The facade lives for the whole run; a long session asks thousands of times.
    start(configFilling(AllSources));
    for (int i = 0; i < 2000; ++i) facade().NetworkA_Hide_Banner();
    facade().NetworkB_Hide_Banner();
    EXPECT_EQ(facade().count("NetworkA_Hide_Banner"), 2000);
    EXPECT_EQ(facade().count("NetworkB_Hide_Banner"), 1);
    EXPECT_EQ(facade().count("NetworkC_VideoAd"), 0);
    ASSERT_EQ(facade().recentRequests().size(), AdManager::kRecentRequests);
    EXPECT_EQ(facade().recentRequests().back(), "NetworkB_Hide_Banner");
}

}  // namespace curbside::test
