/*
 * Wraps network A's four ad formats: banner, interstitial, rewarded and rewarded interstitial.
 * Each request creates or loads an SDK ad and attaches handlers, which the SDK's events reach by
 * way of the main thread's queue. start() preloads the three full-screen formats, and the end of a
 * showing requests the next ad, so one is usually on its way before it is asked for. For the two
 * rewarded formats a flag remembers an earned reward until the ad closes; then it is reported and
 * cleared.
 */
#include "game/ads/AdNetworkA.h"

#include "game/ads/RewardSink.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace curbside {

namespace {

// The SDK calls handlers on its own thread; they must run on the main thread,
// where the game's objects live. The wrapper may be gone by then.
template <class Args>
auto onMain(AdNetworkA* self, void (AdNetworkA::*handler)(const void*, const Args&)) {
    // The returned function outlives this call, so it holds a handle and the engine by value. Both
    // are taken here, on the thread that makes the request, and not inside the SDK's callback.
    Ref<AdNetworkA> ref(self);
    Engine* engine = &Engine::current();
    return [ref, engine, handler](const void* sender, const Args& args) {
        // `args` is copied into the task, since the SDK's reference need not last until the main
        // thread runs it. The handle is resolved there too, and an event for a wrapper that is
        // gone is dropped.
        engine->postToMainThread([ref, handler, sender, args] {
            if (AdNetworkA* a = ref.get()) (a->*handler)(sender, args);
        });
    };
}

}  // namespace

void AdNetworkA::awake() {
    // The first wrapper to wake keeps the place; a later one leaves it alone.
    if (!instance) instance = this;
}

void AdNetworkA::start() {
    network_a::initialize([] {});
    // Nothing waits for the initialisation, whose callback is empty. A format with an empty
    // identifier is not preloaded.
    if (!intrestitialId.empty()) RequestInterstitial();
    if (!rewardedId.empty()) RequestRewardedVideoAds();
    if (!rewardIntrestitialId.empty()) RequestAndLoadRewardedInterstitialAd();
}

network_a::AdRequest AdNetworkA::CreateAdRequest() const {
    return network_a::AdRequestBuilder().addTestDevice(testDeviceId).build();
}

// ------------------------------------------------------------------ banner

void AdNetworkA::RequestBanner(network_a::AdPosition position) {
    // The old banner is destroyed before its pointer is replaced, so two banners are not left on
    // screen together.
    if (bannerView) bannerView->destroy();
    bannerView = network_a::BannerView::create(bannerId, network_a::AdSize::SmartBanner, position);
    // Handlers are attached before loadAd(), so an early event cannot arrive unheard. The other
    // formats created this way keep the same order.
    bannerView->OnAdLoaded += onMain(this, &AdNetworkA::HandleAdLoaded);
    bannerView->OnAdFailedToLoad += onMain(this, &AdNetworkA::HandleAdFailedToLoad);
    bannerView->OnAdOpening += onMain(this, &AdNetworkA::HandleAdOpened);
    bannerView->OnAdClosed += onMain(this, &AdNetworkA::HandleAdClosed);
    bannerView->OnAdLeavingApplication += onMain(this, &AdNetworkA::HandleAdLeftApplication);
    bannerView->loadAd(CreateAdRequest());
}

void AdNetworkA::HideBanner() {
    // Hiding destroys the banner, so showing one again takes a new RequestBanner() and a new load.
    if (bannerView) bannerView->destroy();
}

// ------------------------------------------------------------- interstitial

void AdNetworkA::RequestInterstitial() {
    if (interstitial) interstitial->destroy();
    interstitial = network_a::InterstitialAd::create(intrestitialId);
    interstitial->OnAdLoaded += onMain(this, &AdNetworkA::HandleInterstitialLoaded);
    interstitial->OnAdFailedToLoad += onMain(this, &AdNetworkA::HandleInterstitialFailedToLoad);
    interstitial->OnAdOpening += onMain(this, &AdNetworkA::HandleInterstitialOpened);
    interstitial->OnAdClosed += onMain(this, &AdNetworkA::HandleInterstitialClosed);
    interstitial->OnAdLeavingApplication += onMain(this, &AdNetworkA::HandleInterstitialLeftApplication);
    interstitial->loadAd(CreateAdRequest());
}

// False as well before the first request, when there is no ad object yet.
bool AdNetworkA::IsloadedInterstitial() const { return interstitial && interstitial->isLoaded(); }

void AdNetworkA::ShowInterstitial() {
    // One call either shows or requests, not both: with nothing loaded the player sees no ad now,
    // and the new request serves a later call. ShowRewardedAd() works the same way.
    if (IsloadedInterstitial()) {
        interstitial->show();
        return;
    }
    Log::info("Interstitial is not ready yet");
    RequestInterstitial();
}

// ---------------------------------------------------------------- rewarded

void AdNetworkA::RequestRewardedVideoAds() {
    // The previous object is let go of, not destroyed.
    rewardedAd = network_a::RewardedAd::create(rewardedId);
    rewardedAd->OnAdLoaded += onMain(this, &AdNetworkA::HandleRewardedAdLoaded);
    rewardedAd->OnAdFailedToLoad += onMain(this, &AdNetworkA::HandleRewardedAdFailedToLoad);
    rewardedAd->OnAdOpening += onMain(this, &AdNetworkA::HandleRewardedAdOpening);
    rewardedAd->OnAdFailedToShow += onMain(this, &AdNetworkA::HandleRewardedAdFailedToShow);
    // onMain deduces the event's argument type from the handler, so this one carries a
    // network_a::Reward where the others carry Args.
    rewardedAd->OnUserEarnedReward += onMain(this, &AdNetworkA::HandleUserEarnedReward);
    rewardedAd->OnAdClosed += onMain(this, &AdNetworkA::HandleRewardedAdClosed);
    rewardedAd->loadAd(CreateAdRequest());
}

bool AdNetworkA::IsloadedRewardedAd() const { return rewardedAd && rewardedAd->isLoaded(); }

void AdNetworkA::ShowRewardedAd() {
    if (IsloadedRewardedAd()) {
        rewardedAd->show();
        return;
    }
    Log::info("Rewarded ad is not ready yet");
    RequestRewardedVideoAds();
}

// ---------------------------------------------------- rewarded interstitial

void AdNetworkA::RequestAndLoadRewardedInterstitialAd() {
    network_a::AdRequest request = CreateAdRequest();
    Ref<AdNetworkA> ref(this);
    Engine* engine = &Engine::current();
    // This format has no object to attach handlers to until the load ends: the callback delivers
    // either an ad or an error, and rewardedInterstitialLoaded() does the attaching on the main
    // thread.
    network_a::RewardedInterstitialAd::load(rewardIntrestitialId, request,
                                            [ref, engine](const std::shared_ptr<network_a::RewardedInterstitialAd>& ad,
                                                          const std::optional<std::string>& error) {
                                                engine->postToMainThread([ref, ad, error] {
                                                    if (AdNetworkA* a = ref.get())
                                                        a->rewardedInterstitialLoaded(ad, error);
                                                });
                                            });
}

void AdNetworkA::rewardedInterstitialLoaded(const std::shared_ptr<network_a::RewardedInterstitialAd>& ad,
                                            const std::optional<std::string>& error) {
    if (error || !ad) return;  // silently: no log, no retry, the held one stays
    // Replaces the ad held so far; the flag is raised together with it.
    rewardedInterstitialAd = ad;
    isloadedRewardIntrestitial = true;
    Ref<AdNetworkA> ref(this);
    Engine* engine = &Engine::current();
    // Does onMain's work for plain functions that take the wrapper itself. `fn` is captured by
    // value because the event can come long after this method has returned.
    auto main = [ref, engine](const std::function<void(AdNetworkA&)>& fn) {
        return [ref, engine, fn](const void*, const Args&) {
            engine->postToMainThread([ref, fn] {
                if (AdNetworkA* a = ref.get()) fn(*a);
            });
        };
    };
    ad->OnAdDidPresentFullScreenContent += main([](AdNetworkA&) { Log::info("Rewarded Interstitial presented."); });
    ad->OnAdDidDismissFullScreenContent += main([](AdNetworkA& a) { a.rewardedInterstitialDismissed(); });
    ad->OnAdFailedToPresentFullScreenContent += main([](AdNetworkA& a) {
        Log::info("Rewarded Interstitial failed to present.");
        // Just the flag drops; the ad object stays, which is what lets
        // ShowRewardedInterstitialAd() try it again.
        a.isloadedRewardIntrestitial = false;
    });
}

void AdNetworkA::ShowRewardedInterstitialAd() {
    // Tests the object, not the flag: one that failed to present is tried again.
    if (rewardedInterstitialAd) {
        Ref<AdNetworkA> ref(this);
        Engine* engine = &Engine::current();
        // The reward callback pays nothing itself. It sets a flag on the main thread, which
        // rewardedInterstitialDismissed() reads when the ad goes away.
        rewardedInterstitialAd->show([ref, engine](const network_a::Reward&) {
            engine->postToMainThread([ref] {
                if (AdNetworkA* a = ref.get()) a->intrestitialReward = true;
            });
        });
        return;
    }
    Log::info("RewardedIntrestitial ad is not ready yet.");
    RequestAndLoadRewardedInterstitialAd();
}

void AdNetworkA::rewardedInterstitialDismissed() {
    Log::info("Rewarded Interstitial dismissed.");
    if (!intrestitialReward) Log::info("ad is skiped");
    // The report comes before the flag is cleared, as it passes that flag on: true after an earned
    // reward, false after a skip. Clearing it then keeps this reward from counting for the next
    // showing.
    reportRewardedEnd(intrestitialReward);
    isloadedRewardIntrestitial = false;
    intrestitialReward = false;
    // The next ad is requested at once, and it takes the held one's place when it has loaded.
    RequestAndLoadRewardedInterstitialAd();
}

// ------------------------------------------------------------------ events

void AdNetworkA::HandleAdLoaded(const void*, const Args&) { Log::info("HandleAdLoaded event received"); }
void AdNetworkA::HandleAdFailedToLoad(const void*, const Args& args) {
    Log::info("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdNetworkA::HandleAdOpened(const void*, const Args&) { Log::info("HandleAdOpened event received"); }
void AdNetworkA::HandleAdClosed(const void*, const Args&) { Log::info("HandleAdClosed event received"); }
void AdNetworkA::HandleAdLeftApplication(const void*, const Args&) {
    Log::info("HandleAdLeftApplication event received");
}

void AdNetworkA::HandleInterstitialLoaded(const void*, const Args&) {
    Log::info("HandleInterstitialLoaded event received");
}
// A failed load is logged and not retried here; the next ShowInterstitial() finds nothing loaded
// and requests again.
void AdNetworkA::HandleInterstitialFailedToLoad(const void*, const Args& args) {
    Log::info("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void AdNetworkA::HandleInterstitialOpened(const void*, const Args&) {
    Log::info("HandleInterstitialOpened event received");
}
void AdNetworkA::HandleInterstitialClosed(const void*, const Args&) {
    Log::info("HandleInterstitialClosed event received");
    // A shown interstitial is used up, so closing it destroys it and loads its successor.
    RequestInterstitial();
}
void AdNetworkA::HandleInterstitialLeftApplication(const void*, const Args&) {
    Log::info("HandleInterstitialLeftApplication event received");
}

void AdNetworkA::HandleRewardedAdLoaded(const void*, const Args&) {
    Log::info("HandleRewardedAdLoaded event received");
}
void AdNetworkA::HandleRewardedAdFailedToLoad(const void*, const Args& args) {
    Log::info("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}
void AdNetworkA::HandleRewardedAdOpening(const void*, const Args&) {
    Log::info("HandleRewardedAdOpening event received");
}
// No new request and no reward report follow from this event; both belong to
// HandleRewardedAdClosed().
void AdNetworkA::HandleRewardedAdFailedToShow(const void*, const Args& args) {
    Log::info("HandleRewardedAdFailedToShow event received with message: " + args.message);
}
// Remembers the reward until the ad closes.
void AdNetworkA::HandleUserEarnedReward(const void*, const network_a::Reward&) { earnReward = true; }

void AdNetworkA::HandleRewardedAdClosed(const void*, const Args&) {
    Log::info("HandleRewardedAdClosed event received");
    // The reward is paid when the showing ends, never at the earn event itself.
    reportRewardedEnd(earnReward);
    // Reset after the report, so that closing the next ad early is not taken for an earned reward.
    earnReward = false;
    RequestRewardedVideoAds();
}

}  // namespace curbside
