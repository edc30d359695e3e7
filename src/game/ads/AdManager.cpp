/*
 * Routes each ad request to one of three network wrappers. An operation is first counted and
 * logged by record(), then the small helpers below ask the wrappers what is ready, and the first
 * match in that operation's order is told to show. The helpers look the wrappers up anew on each
 * call and treat a missing one as not ready. ensureAdManager() builds the object that carries the
 * facade and the wrappers.
 */
#include "game/ads/AdManager.h"

#include <algorithm>

#include "game/ads/AdNetworkA.h"
#include "game/ads/AdNetworkB.h"
#include "game/ads/AdNetworkC.h"
#include "platform/core/Log.h"
#include "platform/ui/UiRect.h"

namespace curbside {

namespace {
// A handle rather than a raw pointer, so Instance() gives null again once the object is gone.
Ref<AdManager> g_instance;
}  // namespace

AdManager* AdManager::Instance() { return g_instance.get(); }

void AdManager::awake() {
    // The first facade stays for the whole run; a reloaded scene's copy goes.
    if (!g_instance) {
        g_instance = this;
        // Keeps the whole object, and with it the wrappers that ensureAdManager() put on it.
        Engine::current().keepAcrossSceneLoads(&gameObject());
    } else if (g_instance.get() != this) {
        destroy(&gameObject());
    }
}

void AdManager::record(const char* op) {
    // The map's transparent comparison lets the lookup use a string_view; a string key is built
    // just for an operation's first call.
    if (auto it = counts_.find(std::string_view(op)); it != counts_.end()) ++it->second;
    else counts_.emplace(op, 1);
    recent_.emplace_back(op);
    // At the 33rd entry the oldest is dropped, which holds the list at 32.
    if (recent_.size() > kRecentRequests) recent_.pop_front();
    Log::info(std::string("ad request: ") + op);
}

int AdManager::count(const std::string& op) const {
    const auto it = counts_.find(op);
    return it == counts_.end() ? 0 : it->second;
}

namespace {
AdNetworkA* a() { return AdNetworkA::Instance(); }
AdNetworkB* b() { return AdNetworkB::Instance(); }
AdNetworkC* c() { return AdNetworkC::Instance(); }
bool aInterstitial() { return a() && a()->IsloadedInterstitial(); }
bool aRewarded() { return a() && a()->IsloadedRewardedAd(); }
bool aRewardedInterstitial() { return a() && a()->IsLoadedRewardIntrestitial(); }
bool bInterstitial() { return b() && b()->isLoadedIntrestitial; }
bool cVideo() { return c() && c()->isloadedVideoAd; }
bool cRewardedVideo() { return c() && c()->isloadedRewardedVideoAd; }
void showA() {
    if (a()) a()->ShowInterstitial();
}
void showB() {
    if (b()) b()->ShowInterstitial();
}
void showC() {
    if (c()) c()->ShowVideoAd();
}
}  // namespace

void AdManager::Intrestitial_NetworkB_First() {
    record("Intrestitial_NetworkB_First");
    // The last network in the order is called without a readiness test, so its wrapper decides
    // what to do with nothing loaded. With nothing ready, Intrestitial_NetworkC_First ends at
    // network A, whose ShowInterstitial() then requests a new ad.
    if (bInterstitial()) showB();
    else if (aInterstitial()) showA();
    else showC();
}

void AdManager::Intrestitial_NetworkA_First() {
    record("Intrestitial_NetworkA_First");
    if (aInterstitial()) showA();
    else if (bInterstitial()) showB();
    else showC();
}

void AdManager::Intrestitial_NetworkC_First() {
    record("Intrestitial_NetworkC_First");
    if (cVideo()) showC();
    else if (bInterstitial()) showB();
    else showA();
}

void AdManager::RewardedVideo() {
    record("RewardedVideo");
    // cRewardedVideo() is true just when the wrapper exists, so c() needs no second test.
    // Otherwise A is asked even when not ready, which makes it start loading an ad.
    if (cRewardedVideo()) c()->ShowRewardedAd();
    else if (a()) a()->ShowRewardedAd();
}

void AdManager::RewardIntrestitial_First() {
    record("RewardIntrestitial_First");
    // Unlike RewardedVideo(), every step here tests readiness: with nothing ready, nothing is
    // shown and no new ad is requested.
    if (aRewardedInterstitial()) a()->ShowRewardedInterstitialAd();
    else if (aRewarded()) a()->ShowRewardedAd();
    else if (cRewardedVideo()) c()->ShowRewardedAd();
}

void AdManager::RewardIntrestitial_Last() {
    record("RewardIntrestitial_Last");
    // The same three sources as RewardIntrestitial_First, in reverse order.
    if (cRewardedVideo()) c()->ShowRewardedAd();
    else if (aRewarded()) a()->ShowRewardedAd();
    else if (aRewardedInterstitial()) a()->ShowRewardedInterstitialAd();
}

void AdManager::RewardIntrestitial_Only() {
    record("RewardIntrestitial_Only");
    // No fallback to another format: with no ad held, A's wrapper requests one and this call shows
    // nothing.
    if (a()) a()->ShowRewardedInterstitialAd();
}

void AdManager::NetworkA_Show_Banner() {
    record("NetworkA_Show_Banner");
    // Each call makes and loads a new banner; the wrapper destroys the earlier one first.
    if (a()) a()->RequestBanner(network_a::AdPosition::Top);
}

void AdManager::NetworkA_Hide_Banner() {
    record("NetworkA_Hide_Banner");
    if (a()) a()->HideBanner();
}

void AdManager::NetworkA_Show_Intrestitial() {
    record("NetworkA_Show_Intrestitial");
    showA();
}

void AdManager::NetworkA_Show_RewardedAd() {
    record("NetworkA_Show_RewardedAd");
    if (a()) a()->ShowRewardedAd();
}

void AdManager::NetworkB_Show_Banner() {
    record("NetworkB_Show_Banner");
    if (b()) b()->ShowBanner(AdNetworkB::Top);
}

void AdManager::NetworkB_Hide_Banner() {
    record("NetworkB_Hide_Banner");
    if (b()) b()->HideBanner();
}

void AdManager::NetworkB_Show_Intrestitial() {
    record("NetworkB_Show_Intrestitial");
    showB();
}

void AdManager::NetworkC_VideoAd() {
    record("NetworkC_VideoAd");
    showC();
}

AdManager* ensureAdManager(const AdConfig* config) {
    // With a facade already alive, `config` is ignored and the identifiers set earlier stay.
    if (AdManager* m = AdManager::Instance()) return m;
    GameObject* o = createObject("AdManager");
    // A screen-sized layout rectangle: network B hears through it that the screen turned.
    o->addComponent<UiRect>();
    AdManager* m = o->addComponent<AdManager>();
    AdNetworkA* na = o->addComponent<AdNetworkA>();
    AdNetworkB* nb = o->addComponent<AdNetworkB>();
    AdNetworkC* nc = o->addComponent<AdNetworkC>();
    if (config) {
        // AdNetworkA::start() preloads just the formats whose identifier is set, so these must be
        // filled in before it runs.
        const NetworkAIds& ia = config->networkA;
        na->appId = ia.appId;
        na->bannerId = ia.bannerId;
        na->intrestitialId = ia.interstitialId;
        na->rewardedId = ia.rewardedId;
        na->rewardIntrestitialId = ia.rewardedInterstitialId;
        na->testDeviceId = ia.testDeviceId;
        nb->BannerID = config->networkB.bannerId;
        nb->IntrestitialID = config->networkB.interstitialId;
        const NetworkCIds& ic = config->networkC;
        nc->gameId = ic.gameId;
        nc->testMode = ic.testMode;
        nc->videoPlacement = ic.videoPlacement;
        nc->RewardVideoPlacement = ic.rewardedVideoPlacement;
    }
    return m;
}

}  // namespace curbside
