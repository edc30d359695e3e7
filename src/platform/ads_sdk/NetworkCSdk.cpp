/*
 * Keeps a set of named placements filled through AdService and tells the registered listeners what
 * happens to them. initialize() enters the configured placements and calls prepare() for each;
 * prepared() then marks one ready or arranges a retry, and the close of a showing prepares it
 * again. Placements and listeners sit in one SdkState reached through the service, so without a
 * service the calls do nothing and the queries answer false.
 */
#include "platform/ads_sdk/NetworkCSdk.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ads_sdk/AdService.h"
#include "platform/core/Log.h"

namespace curbside::network_c {

namespace {

// A failed preparation is tried again after this long, as the SDK keeps its placements filled.
constexpr float kRetrySeconds = 10;

struct Placement {
    AdFormat format = AdFormat::Video;
    bool ready = false;
    // Non-zero while a load is outstanding; prepare() relies on this to run one load per placement
    // at a time.
    uint64_t load = 0;
};

struct SdkState {
    bool initialized = false;
    bool testMode = false;
    // Not owned, and kept free of duplicates by addListener().
    std::vector<Listener*> listeners;
    std::map<std::string, Placement> placements;
};

SdkState* state() {
    AdService* s = AdService::find();
    return s ? &s->sdkState<SdkState>() : nullptr;
}

template <class F>
void tell(F&& f) {
    SdkState* st = state();
    if (!st) return;
    // A listener may remove itself while being told.
    std::vector<Listener*> copy = st->listeners;
    // Each listener is looked up in the live list just before its call, so one removed by an
    // earlier listener is skipped. One added during the round is not in the copy and first hears
    // the next event.
    for (Listener* l : copy)
        if (std::find(st->listeners.begin(), st->listeners.end(), l) != st->listeners.end()) f(*l);
}

void prepare(const std::string& id, float delay = 0);

void prepared(const std::string& id, bool filled, const std::string& error) {
    SdkState* st = state();
    if (!st) return;
    auto it = st->placements.find(id);
    if (it == st->placements.end()) return;
    // Must be cleared before the prepare() below, which would otherwise see a load outstanding and
    // return without retrying.
    it->second.load = 0;
    if (filled) {
        it->second.ready = true;
        tell([&](Listener& l) { l.OnAdsReady(id); });
    } else {
        tell([&](Listener& l) { l.OnAdsDidError(error); });
        prepare(id, kRetrySeconds);
    }
}

void prepare(const std::string& id, float delay) {
    AdService* s = AdService::find();
    SdkState* st = state();
    if (!s || !st) return;
    Placement& p = st->placements[id];
    if (p.load) return;
    p.ready = false;
    // A retry after a failure at now() = 100 passes 110 as the time; a first preparation passes
    // now() itself.
    p.load = s->startLoad(
        AdNetwork::C, p.format, [id](bool filled, const std::string& e) { prepared(id, filled, e); }, s->now() + delay);
}

}  // namespace

void addListener(Listener* l) {
    if (SdkState* st = state(); st && std::find(st->listeners.begin(), st->listeners.end(), l) == st->listeners.end())
        st->listeners.push_back(l);
}

void removeListener(Listener* l) {
    if (SdkState* st = state())
        st->listeners.erase(std::remove(st->listeners.begin(), st->listeners.end(), l), st->listeners.end());
}

void initialize(const std::string& gameId, bool testMode) {
    AdService* s = AdService::find();
    SdkState* st = state();
    if (!s || !st || st->initialized) return;
    st->initialized = true;
    st->testMode = testMode;
    Log::info("network C: initialised for game " + gameId + (testMode ? " in test mode" : ""));
    const NetworkCIds& ids = s->config().networkC;
    if (!ids.videoPlacement.empty()) st->placements[ids.videoPlacement].format = AdFormat::Video;
    // Should both ids be the same, a single placement remains and takes the rewarded format.
    if (!ids.rewardedVideoPlacement.empty())
        st->placements[ids.rewardedVideoPlacement].format = AdFormat::RewardedVideo;
    std::vector<std::string> ids_;
    for (auto& [id, p] : st->placements) ids_.push_back(id);
    for (auto& id : ids_) prepare(id);
}

bool isInitialized() {
    SdkState* st = state();
    return st && st->initialized;
}

bool isReady(const std::string& placementId) {
    SdkState* st = state();
    if (!st) return false;
    auto it = st->placements.find(placementId);
    return it != st->placements.end() && it->second.ready;
}

void show(const std::string& placementId) {
    AdService* s = AdService::find();
    SdkState* st = state();
    if (!s || !st) return;
    auto it = st->placements.find(placementId);
    if (it == st->placements.end() || !it->second.ready) {
        // An unknown or unready placement is reported as Failed before show() returns, with no
        // start event.
        tell([&](Listener& l) { l.OnAdsDidFinish(placementId, ShowResult::Failed); });
        return;
    }
    const AdFormat f = it->second.format;
    AdShowHooks hooks;
    hooks.opened = [placementId] { tell([&](Listener& l) { l.OnAdsDidStart(placementId); }); };
    hooks.closed = [placementId](bool watched) {
        tell([&](Listener& l) { l.OnAdsDidFinish(placementId, watched ? ShowResult::Finished : ShowResult::Skipped); });
        prepare(placementId);
    };
    // Refused by the cap or behind another showing: it stays ready for later.
    if (s->show(AdNetwork::C, f, std::move(hooks)) == AdShowResult::Shown) it->second.ready = false;
}

}  // namespace curbside::network_c
