/*
 * Puts a banner and an interstitial on top of AdService, which carries out the loads and showings.
 * load() starts a load whose completion updates the ad's flags, then passes the owner's callback
 * to deliver(), which queues it on the CallbackDispatcher of the registered scene object for a
 * later update(). The service is looked up afresh on each call, and without one nothing is loaded
 * or shown. An ad is created, registered, loaded and then displayed or shown; dispose() is final,
 * as the later calls refuse a disposed ad.
 */
#include "platform/ads_sdk/NetworkBSdk.h"

#include "platform/ads_sdk/AdService.h"
#include "platform/core/GameObject.h"

namespace curbside::network_b {

namespace {
// Reached through the AdService, so with no service isInitialized() answers false and initialize()
// has no effect.
struct SdkState {
    bool initialized = false;
};
}  // namespace

bool isInitialized() {
    AdService* s = AdService::find();
    return s && s->sdkState<SdkState>().initialized;
}

void initialize() {
    if (AdService* s = AdService::find()) s->sdkState<SdkState>().initialized = true;
}

void CallbackDispatcher::update() {
    // Callbacks may queue more; those wait for the next frame.
    std::deque<std::function<void()>> now;
    // Emptying queue_ before the first callback runs means a post() from inside one cannot disturb
    // the loop. If two are queued and the first posts a third, two run now and pending() is then
    // 1.
    now.swap(queue_);
    for (auto& fn : now) fn();
}

void AdObject::registerWith(GameObject& obj) {
    CallbackDispatcher* d = obj.getComponent<CallbackDispatcher>();
    // Ads registered with the same object share one dispatcher, so their callbacks keep their
    // relative order.
    if (!d) d = obj.addComponent<CallbackDispatcher>();
    dispatcher_ = d;
}

void AdObject::deliver(std::function<void()> fn) const {
    if (CallbackDispatcher* d = dispatcher_.get()) d->post(std::move(fn));
}

// ------------------------------------------------------------------ banner

std::shared_ptr<BannerView> BannerView::create(std::string placementId, BannerSize) {
    // The constructor is private, which rules out make_shared; shared ownership is required by
    // weak_from_this() and shared_from_this() below.
    return std::shared_ptr<BannerView>(new BannerView(std::move(placementId)));
}

BannerView::~BannerView() {
    if (AdService* s = AdService::find(); s && strip_) s->removeBanner(strip_);
}

void BannerView::load() {
    AdService* s = AdService::find();
    if (!s || disposed_) return;
    // A weak pointer, so a pending load does not keep a dropped banner alive. The callbacks queued
    // on completion hold it strongly until they have run or been discarded.
    std::weak_ptr<BannerView> weak = weak_from_this();
    load_ = s->startLoad(AdNetwork::B, AdFormat::Banner, [weak](bool filled, const std::string& error) {
        auto self = weak.lock();
        if (!self || self->disposed_) return;
        self->loaded_ = filled;
        if (filled) {
            // A banner that loads again keeps the strip it already has.
            if (AdService* svc = AdService::find(); svc && !self->strip_)
                self->strip_ = svc->createBanner(AdNetwork::B);
            self->deliver([self] {
                if (self->didLoad) self->didLoad();
            });
        } else {
            self->deliver([self, error] {
                if (self->didFailWithError) self->didFailWithError(error);
            });
        }
    });
}

void BannerView::place(float offset, int slot) {
    AdService* s = AdService::find();
    if (!s || !loaded_ || disposed_ || !strip_) return;
    s->displayBanner(strip_, {BannerPlace::Slot(slot), offset});
    // Never reset, so display(Top) followed by displayAtOffset(50) places the strip twice but
    // queues one willLogImpression.
    if (!impression_) {
        impression_ = true;
        deliver([self = shared_from_this()] {
            if (self->willLogImpression) self->willLogImpression();
        });
    }
}

void BannerView::display(BannerPosition position) {
    place(0, position == BannerPosition::Top ? BannerPlace::Top : BannerPlace::Bottom);
}

void BannerView::displayAtOffset(float offset) { place(offset, BannerPlace::Offset); }

void BannerView::dispose() {
    if (AdService* s = AdService::find()) {
        s->cancelLoad(load_);
        if (strip_) s->removeBanner(strip_);
    }
    // Zero means no strip, which keeps the destructor from removing it a second time.
    strip_ = 0;
    loaded_ = false;
    disposed_ = true;
}

// ------------------------------------------------------------- interstitial

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string placementId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(placementId)));
}

void InterstitialAd::load() {
    AdService* s = AdService::find();
    if (!s || disposed_ || loading_) return;
    loading_ = true;
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    load_ = s->startLoad(AdNetwork::B, AdFormat::Interstitial, [weak](bool filled, const std::string& error) {
        auto self = weak.lock();
        if (!self || self->disposed_) return;
        self->loading_ = false;
        self->loaded_ = filled;
        if (filled)
            self->deliver([self] {
                if (self->didLoad) self->didLoad();
            });
        else
            self->deliver([self, error] {
                if (self->didFailWithError) self->didFailWithError(error);
            });
    });
}

void InterstitialAd::show() {
    AdService* s = AdService::find();
    if (!s || !loaded_ || disposed_) return;
    auto self = shared_from_this();
    AdShowHooks hooks;
    // The hooks own the ad, so it outlives its owner's pointer for as long as they are held.
    hooks.opened = [self] {
        self->deliver([self] {
            if (self->willLogImpression) self->willLogImpression();
        });
    };
    hooks.closed = [self](bool) {
        self->deliver([self] {
            if (self->didClose) self->didClose();
        });
        // Queued after didClose, and the dispatcher runs in order, so owners hear of the close
        // first.
        self->deliver([self] {
            if (self->activityDestroyed) self->activityDestroyed();
        });
    };
    // Refused by the cap or behind another showing: it stays loaded.
    if (s->show(AdNetwork::B, AdFormat::Interstitial, std::move(hooks)) == AdShowResult::Shown) loaded_ = false;
}

void InterstitialAd::dispose() {
    if (AdService* s = AdService::find(); s && loading_) s->cancelLoad(load_);
    loading_ = false;
    loaded_ = false;
    disposed_ = true;
}

}  // namespace curbside::network_b
