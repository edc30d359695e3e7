/*
 * Turns the ad service's answers into network A's events. Each object keeps its own state, passes
 * loads and shows to AdService, and gets callbacks that first update that state and then raise the
 * event through onSdkThread. A full-screen object must be Loaded before it can show, is Showing
 * once the service accepts it, and is Used after it closes. When no service is running, loads and
 * shows do nothing.
 */
#include "platform/ads_sdk/NetworkASdk.h"

#include "platform/ads_sdk/AdService.h"

namespace curbside::network_a {

namespace {

// Kept inside the service through sdkState, so a new service starts with a fresh copy.
struct SdkState {
    bool initialized = false;
    std::optional<AdRequest> lastRequest;
};

constexpr const char* kBusy = "Another advertisement is already on screen.";

// Every event leaves through here: it runs on the SDK's own thread.
void onSdkThread(std::function<void()> fn) {
    // With no service there is no thread to run on, and the event is dropped.
    if (AdService* s = AdService::find()) s->networkAThread().run(std::move(fn));
}

void remember(AdService& s, const AdRequest& r) { s.sdkState<SdkState>().lastRequest = r; }

BannerPlace placeFor(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
    case AdPosition::TopLeft:
    case AdPosition::TopRight: return {BannerPlace::Top, 0};
    case AdPosition::Bottom:
    case AdPosition::BottomLeft:
    case AdPosition::BottomRight: return {BannerPlace::Bottom, 0};
    case AdPosition::Center: return {BannerPlace::Offset, 490};
    }
    // Reached only by a value outside the enumerators, which gets the default place at the top
    // edge.
    return {};
}

}  // namespace

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string id) {
    request_.testDevices.push_back(std::move(id));
    return *this;
}

void initialize(std::function<void()> onComplete) {
    AdService* s = AdService::find();
    if (!s) return;
    // Set before the completion runs, so initialized() is already true when onComplete is called.
    s->sdkState<SdkState>().initialized = true;
    if (onComplete) onSdkThread(std::move(onComplete));
}

bool initialized() {
    AdService* s = AdService::find();
    return s && s->sdkState<SdkState>().initialized;
}

std::optional<AdRequest> lastRequest() {
    AdService* s = AdService::find();
    return s ? s->sdkState<SdkState>().lastRequest : std::nullopt;
}

// ------------------------------------------------------------- interstitial

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string adUnitId) {
    // The constructor is private, which rules out make_shared. The object must be owned by a
    // shared_ptr, or shared_from_this in show would throw.
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::loadAd(const AdRequest& request) {
    AdService* s = AdService::find();
    // An object already Loaded passes this test: it goes back to Loading and cannot be shown until
    // the new answer comes, and a failed one leaves it Idle.
    if (!s || state_ == AdState::Destroyed || state_ == AdState::Loading || state_ == AdState::Showing) return;
    remember(*s, request);
    state_ = AdState::Loading;
    // A weak pointer, so that a queued load does not keep alive an object its owner has dropped.
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    load_ = s->startLoad(AdNetwork::A, AdFormat::Interstitial, [weak](bool filled, const std::string& error) {
        auto self = weak.lock();
        // destroy() may have been called from another answer in the same frame, when this load had
        // already left the service's queue and cancelling could not stop it.
        if (!self || self->state_ != AdState::Loading) return;
        self->state_ = filled ? AdState::Loaded : AdState::Idle;
        // The strong copy keeps the object alive until its handlers have run.
        if (filled) onSdkThread([self] { self->OnAdLoaded.raise(self.get(), {}); });
        else onSdkThread([self, error] { self->OnAdFailedToLoad.raise(self.get(), {error}); });
    });
}

void InterstitialAd::show() {
    AdService* s = AdService::find();
    if (!s || state_ != AdState::Loaded) return;
    auto self = shared_from_this();
    // The hooks hold self, so the object lives until its showing closes even if the owner lets go
    // of it.
    AdShowHooks hooks;
    hooks.opened = [self] { onSdkThread([self] { self->OnAdOpening.raise(self.get(), {}); }); };
    hooks.closed = [self](bool) {
        // destroy() does not take a showing off the screen. The showing runs to its close, and the
        // object then stays Destroyed and raises no OnAdClosed.
        if (self->state_ == AdState::Destroyed) return;
        self->state_ = AdState::Used;
        onSdkThread([self] { self->OnAdClosed.raise(self.get(), {}); });
    };
    // Refused by the cap or behind another showing: it stays loaded for a later show.
    if (s->show(AdNetwork::A, AdFormat::Interstitial, std::move(hooks)) == AdShowResult::Shown)
        state_ = AdState::Showing;
}

void InterstitialAd::destroy() {
    if (AdService* s = AdService::find(); s && state_ == AdState::Loading) s->cancelLoad(load_);
    state_ = AdState::Destroyed;
}

// ---------------------------------------------------------------- rewarded

std::shared_ptr<RewardedAd> RewardedAd::create(std::string adUnitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

void RewardedAd::loadAd(const AdRequest& request) {
    AdService* s = AdService::find();
    if (!s || state_ == AdState::Loading || state_ == AdState::Showing) return;
    remember(*s, request);
    state_ = AdState::Loading;
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    load_ = s->startLoad(AdNetwork::A, AdFormat::Rewarded, [weak](bool filled, const std::string& error) {
        auto self = weak.lock();
        if (!self || self->state_ != AdState::Loading) return;
        self->state_ = filled ? AdState::Loaded : AdState::Idle;
        if (filled) onSdkThread([self] { self->OnAdLoaded.raise(self.get(), {}); });
        else onSdkThread([self, error] { self->OnAdFailedToLoad.raise(self.get(), {error}); });
    });
}

void RewardedAd::show() {
    AdService* s = AdService::find();
    if (!s) return;
    auto self = shared_from_this();
    // Unlike the interstitial, which returns silently here, this format reports the refusal as an
    // event.
    if (state_ != AdState::Loaded) {
        onSdkThread([self] { self->OnAdFailedToShow.raise(self.get(), {"The ad is not ready."}); });
        return;
    }
    AdShowHooks hooks;
    hooks.opened = [self] { onSdkThread([self] { self->OnAdOpening.raise(self.get(), {}); }); };
    hooks.earned = [self] { onSdkThread([self] { self->OnUserEarnedReward.raise(self.get(), Reward{}); }); };
    hooks.closed = [self](bool) {
        self->state_ = AdState::Used;
        onSdkThread([self] { self->OnAdClosed.raise(self.get(), {}); });
    };
    // Rewarded formats skip the grace, pacing and cap tests, so a loaded one is refused only
    // because another showing is up or waiting. It stays Loaded and can be shown later.
    if (s->show(AdNetwork::A, AdFormat::Rewarded, std::move(hooks)) == AdShowResult::Shown) state_ = AdState::Showing;
    else onSdkThread([self] { self->OnAdFailedToShow.raise(self.get(), {kBusy}); });
}

// ---------------------------------------------------- rewarded interstitial

void RewardedInterstitialAd::load(std::string adUnitId, const AdRequest& request, const LoadCompletion& completion) {
    AdService* s = AdService::find();
    if (!s) return;
    remember(*s, request);
    s->startLoad(AdNetwork::A, AdFormat::RewardedInterstitial,
                 [id = std::move(adUnitId), completion](bool filled, const std::string& error) {
                     // Just one of the two is set: the object when filled, the error text when
                     // not.
                     std::shared_ptr<RewardedInterstitialAd> ad;
                     std::optional<std::string> err;
                     // The object is created only now and starts out as Loaded, so it needs no
                     // load call of its own. Once Used it has no way back; another showing takes
                     // another load.
                     if (filled) ad.reset(new RewardedInterstitialAd(id));
                     else err = error;
                     onSdkThread([completion, ad, err] {
                         if (completion) completion(ad, err);
                     });
                 });
}

void RewardedInterstitialAd::show(const std::function<void(const Reward&)>& onReward) {
    AdService* s = AdService::find();
    if (!s) return;
    auto self = shared_from_this();
    if (state_ != AdState::Loaded) {
        onSdkThread([self] {
            self->OnAdFailedToPresentFullScreenContent.raise(self.get(), {"The ad has already been shown."});
        });
        return;
    }
    AdShowHooks hooks;
    hooks.opened = [self] { onSdkThread([self] { self->OnAdDidPresentFullScreenContent.raise(self.get(), {}); }); };
    // onReward is captured by value, because the caller's reference may be gone by the time the
    // reward is earned.
    hooks.earned = [onReward] {
        onSdkThread([onReward] {
            if (onReward) onReward(Reward{});
        });
    };
    hooks.closed = [self](bool) {
        self->state_ = AdState::Used;
        onSdkThread([self] { self->OnAdDidDismissFullScreenContent.raise(self.get(), {}); });
    };
    if (s->show(AdNetwork::A, AdFormat::RewardedInterstitial, std::move(hooks)) == AdShowResult::Shown)
        state_ = AdState::Showing;
    else onSdkThread([self] { self->OnAdFailedToPresentFullScreenContent.raise(self.get(), {kBusy}); });
}

// ------------------------------------------------------------------ banner

std::shared_ptr<BannerView> BannerView::create(std::string adUnitId, AdSize, AdPosition position) {
    return std::shared_ptr<BannerView>(new BannerView(std::move(adUnitId), position));
}

BannerView::~BannerView() {
    // A banner object let go of without destroy() still leaves the screen.
    if (AdService* s = AdService::find(); s && strip_) s->removeBanner(strip_);
}

void BannerView::loadAd(const AdRequest& request) {
    AdService* s = AdService::find();
    if (!s || destroyed_) return;
    remember(*s, request);
    std::weak_ptr<BannerView> weak = weak_from_this();
    load_ = s->startLoad(AdNetwork::A, AdFormat::Banner, [weak](bool filled, const std::string& error) {
        auto self = weak.lock();
        // load_ holds only the latest id, so destroy() cannot cancel an earlier load that is still
        // queued; its answer ends here instead.
        if (!self || self->destroyed_) return;
        AdService* svc = AdService::find();
        if (filled && svc) {
            // The strip is made on the first fill and used again by later loads, so reloading does
            // not stack a second banner.
            if (!self->strip_) self->strip_ = svc->createBanner(AdNetwork::A);
            svc->displayBanner(self->strip_, placeFor(self->position_));
            onSdkThread([self] { self->OnAdLoaded.raise(self.get(), {}); });
        } else {
            // A failed reload leaves a strip from an earlier load on the screen.
            onSdkThread([self, error] { self->OnAdFailedToLoad.raise(self.get(), {error}); });
        }
    });
}

void BannerView::destroy() {
    if (AdService* s = AdService::find()) {
        s->cancelLoad(load_);
        if (strip_) s->removeBanner(strip_);
    }
    // Cleared so that the destructor does not try to remove the same strip again.
    strip_ = 0;
    destroyed_ = true;
}

bool BannerView::onScreen() const {
    AdService* s = AdService::find();
    return s && strip_ && s->bannerPlace(strip_).has_value();
}

}  // namespace curbside::network_a
