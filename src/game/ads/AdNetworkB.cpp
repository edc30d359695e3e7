/*
 * Loads a banner and an interstitial through network B's SDK and keeps one ready flag for each,
 * set by the SDK's callbacks and read by the show methods. A show call made while nothing is ready
 * starts a load instead and returns, so the caller has to ask again later. The callbacks that
 * touch the wrapper hold a Ref and test it first, since one may arrive after the wrapper is gone.
 */
#include "game/ads/AdNetworkB.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace curbside {

void AdNetworkB::awake() {
    if (!instance) instance = this;
}

void AdNetworkB::start() {
    // Once per run: a wrapper that starts after that loads nothing.
    if (network_b::isInitialized()) return;
    network_b::initialize();
    if (!BannerID.empty()) LoadBanner();
    if (!IntrestitialID.empty()) RequestIntrestitial();
}

// ------------------------------------------------------------------ banner

void AdNetworkB::LoadBanner() {
    if (adView) adView->dispose();
    adView = network_b::BannerView::create(BannerID, network_b::BannerSize::Banner50);
    adView->registerWith(gameObject());
    // Each new view starts over at Custom, so a turned screen puts it at the custom offset unless
    // SetAdViewPosition has chosen another place since.
    currentAdViewPosition = Custom;
    Ref<AdNetworkB> self(this);
    adView->didLoad = [self] {
        if (AdNetworkB* b = self.get()) {
            // The baseline onLayoutChanged compares with to tell a turned screen from other layout
            // changes.
            b->currentScreenOrientation = Screen::orientation();
            b->isBannerloaded = true;  // loaded, but stays hidden until displayed
        }
    };
    adView->didFailWithError = [self](const std::string&) {
        if (AdNetworkB* b = self.get()) b->isBannerloaded = false;
    };
    adView->willLogImpression = [] {};
    adView->didClick = [] {};
    adView->load();
}

void AdNetworkB::ShowBanner(int position) {
    // The requested position is not remembered here: the load leaves the banner hidden, and a
    // further call after didLoad is what displays it.
    if (!isBannerloaded) {
        LoadBanner();
        return;
    }
    if (!adView) return;
    if (position == Top) adView->display(network_b::BannerPosition::Top);
    else if (position == Bottom) adView->display(network_b::BannerPosition::Bottom);
    else if (position == Custom) adView->displayAtOffset(kCustomOffset);
}

void AdNetworkB::HideBanner() {
    if (adView) adView->dispose();
    Log::info("AdViewTest was destroyed!");
    // Cleared before the reload, so a ShowBanner that comes ahead of the new view's didLoad does
    // not try to display it.
    isBannerloaded = false;
    LoadBanner();
}

void AdNetworkB::SetAdViewPosition(int position) {
    if (!adView) return;
    switch (position) {
    case Custom: adView->displayAtOffset(kCustomOffset); break;
    case Top: adView->display(network_b::BannerPosition::Top); break;
    case Bottom: adView->display(network_b::BannerPosition::Bottom); break;
    // An unknown value, say 7, leaves before the assignment below, so the stored position stays
    // one that can be replayed after a turn.
    default: return;
    }
    currentAdViewPosition = position;
}

void AdNetworkB::onLayoutChanged() {
    if (!adView) return;
    const ScreenOrientation now = Screen::orientation();
    if (now == currentScreenOrientation) return;
    SetAdViewPosition(currentAdViewPosition);
    currentScreenOrientation = now;
}

// ------------------------------------------------------------- interstitial

void AdNetworkB::RequestIntrestitial() {
    // The object it replaces is not disposed here.
    interstitialAd = network_b::InterstitialAd::create(IntrestitialID);
    interstitialAd->registerWith(gameObject());
    Ref<AdNetworkB> self(this);
    interstitialAd->didLoad = [self] {
        Log::info("Interstitial ad loaded.");
        if (AdNetworkB* b = self.get()) {
            b->isLoadedIntrestitial = true;
            // Reset for each loaded ad, so activityDestroyed can tell an ad that went away without
            // closing from one that closed normally.
            b->didClose = false;
        }
    };
    interstitialAd->didFailWithError = [](const std::string& error) {
        Log::info("Interstitial ad failed to load with error: " + error);
    };
    interstitialAd->willLogImpression = [] { Log::info("Interstitial ad logged impression."); };
    interstitialAd->didClick = [] { Log::info("Interstitial ad clicked."); };
    interstitialAd->didClose = [self] {
        Log::info("Interstitial ad did close.");
        AdNetworkB* b = self.get();
        if (!b) return;
        b->didClose = true;
        if (b->interstitialAd) b->interstitialAd->dispose();
        b->RequestIntrestitial();
    };
    interstitialAd->activityDestroyed = [self] {
        AdNetworkB* b = self.get();
        if (b && !b->didClose) {
            Log::info("Interstitial activity destroyed without being closed first.");
            Log::info("Game should resume.");
        }
    };
    interstitialAd->load();
}

void AdNetworkB::ShowInterstitial() {
    if (isLoadedIntrestitial) {
        interstitialAd->show();
        // One load serves one showing: a second call before the next didLoad requests an ad rather
        // than showing this one again.
        isLoadedIntrestitial = false;
        return;
    }
    RequestIntrestitial();
}

}  // namespace curbside
